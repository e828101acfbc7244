#include "TScopeList.h"

#include "common/TCodePage.h"

#include <algorithm>

namespace tavlets::ui {

namespace {

bool TitleLess(const TScopeRec& a, const TScopeRec& b) {
    return AnsiCodePage().UpperCase(a.Title.View()) < AnsiCodePage().UpperCase(b.Title.View());
}

} // namespace

TScopeList::TScopeList(TScopeArray entries) : entries_(std::move(entries)) {
    std::stable_sort(entries_.begin(), entries_.end(), TitleLess);
}

TScopeRec TScopeList::MakeRec(const TWindowChoice& choice) {
    TScopeRec rec;
    const std::string ansi = AnsiCodePage().FromUtf8(choice.title);
    // The field holds all 260 characters; only a shorter title is terminated.
    rec.Title.Chars.fill('\0');
    std::copy_n(ansi.data(), std::min(ansi.size(), ScopeTitleSize), rec.Title.Chars.data());
    rec.Flags = sfStored;
    if (choice.exact) {
        rec.Flags |= sfExact;
    }
    if (choice.onTop) {
        rec.Flags |= sfOnTop;
    }
    return rec;
}

int TScopeList::Insert(TScopeRec rec) {
    const auto index =
        std::upper_bound(entries_.begin(), entries_.end(), rec, TitleLess) - entries_.begin();
    entries_.insert(entries_.begin() + index, rec);
    return static_cast<int>(index);
}

int TScopeList::Add(const TWindowChoice& choice) {
    return Insert(MakeRec(choice));
}

int TScopeList::Modify(int index, const TWindowChoice& choice) {
    Remove(index);
    return Insert(MakeRec(choice));
}

void TScopeList::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
        entries_.erase(entries_.begin() + index);
    }
}

std::string TScopeList::TitleOf(int index) const {
    return AnsiCodePage().ToUtf8(entries_.at(index).Title.View());
}

TWindowChoice TScopeList::ChoiceOf(int index) const {
    const TScopeRec& rec = entries_.at(index);
    return TWindowChoice{TitleOf(index), (rec.Flags & sfExact) != 0, (rec.Flags & sfOnTop) != 0};
}

} // namespace tavlets::ui
