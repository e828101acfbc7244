#pragma once
// The entries of the Scope dialog: the tavlet's window titles kept sorted by
// title (ignoring case), each with its flags. Titles are ANSI in the
// records; choices from Select Window are UTF-8.

#include "TfrmWindowList.h"
#include "common/TScopeRec.h"

namespace tavlets::ui {

class TScopeList {
public:
    explicit TScopeList(TScopeArray entries = {});

    const TScopeArray& Entries() const { return entries_; }
    // Adds an entry made from the choice; returns its index.
    int Add(const TWindowChoice& choice);
    // Replaces entry index by the choice; returns its new index.
    int Modify(int index, const TWindowChoice& choice);
    void Remove(int index);
    // What Select Window shows for an entry.
    TWindowChoice ChoiceOf(int index) const;
    std::string TitleOf(int index) const; // UTF-8

    // Flags 1, plus 4 for an exact match, plus 2 for "must be on top"; the
    // title is cut to the field's 260 characters.
    static TScopeRec MakeRec(const TWindowChoice& choice);

private:
    int Insert(TScopeRec rec);
    TScopeArray entries_;
};

} // namespace tavlets::ui
