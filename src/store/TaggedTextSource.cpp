/*
 * TaggedTextSource reads the file in blocks into one buffer, finds each next "<ITEM NAME>" from
 * searchFrom_, and hands the text between two tags to ParseTaggedItem. That function takes the
 * name line, an optional <REPLACE> line and any <SUFFIX> lines, and keeps the rest as the text.
 * Items that parse to nothing are skipped. The consumed front of the buffer is erased once it
 * reaches a block's size, and line_ counts newlines so each item carries the line of its tag.
 */
#include "TaggedTextSource.h"

#include <algorithm>

namespace tavlets::store {

namespace {

constexpr std::size_t SuffixWordMax = SuffixWordSize - 1;

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

void SkipBreaks(std::string_view& s) {
    while (!s.empty() && IsBreak(s.front())) {
        s.remove_prefix(1);
    }
}

// The rest of the line from pos (without its break); s moves to the break.
std::string_view TakeLine(std::string_view& s, std::size_t pos) {
    // Clamping keeps substr from throwing when a tag ends the text with nothing after it; the line
    // is then empty.
    pos = std::min(pos, s.size());
    std::size_t end = s.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
        end = s.size();
    }
    const std::string_view line = s.substr(pos, end - pos);
    // The break itself stays in s, for SkipBreaks to remove.
    s.remove_prefix(end);
    return line;
}

bool IsBlank(std::string_view s) {
    // Every byte up to the space counts as blank, tabs and control characters included; an empty
    // string is blank.
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace

std::optional<ImportItem> ParseTaggedItem(std::string_view item, bool last,
                                          const SuffixLetters& letters) {
    ImportItem out;
    std::size_t nameEnd = item.find_first_of("\r\n");
    if (nameEnd == std::string_view::npos) {
        nameEnd = item.size();
    }
    // Of a longer line the rest begins the body.
    nameEnd = std::min(nameEnd, NameLength);
    out.Head.Name.Assign(item.substr(0, nameEnd));
    std::string_view body = item.substr(nameEnd);
    SkipBreaks(body);
    // An item is dropped only when it has neither a name nor any non-blank body; a name with an
    // empty body is kept.
    if (out.Head.Name.Empty() && IsBlank(body)) {
        return std::nullopt;
    }
    if (body.starts_with(ReplaceTag)) {
        out.Head.BaseWord.Assign(TakeLine(body, ReplaceTag.size()).substr(0, SuffixWordMax));
        SkipBreaks(body);
    }
    while (body.starts_with(SuffixTag)) {
        // The byte right after "<SUFFIX>" is the form letter, or '\0' when the tag ends the body.
        // The word starts two bytes after the tag, past the letter and one more byte.
        const char c = body.size() > SuffixTag.size() ? body[SuffixTag.size()] : '\0';
        const std::string_view word = TakeLine(body, SuffixTag.size() + 2).substr(0, SuffixWordMax);
        SkipBreaks(body);
        int form = SuffixLetters::CustomForm;
        // A letter that matches no standard form selects the custom form, and the letter itself
        // becomes CustomSuffix; with several unmatched letters, the last one is kept.
        for (int i = 0; i < SuffixLetters::CustomForm; ++i) {
            if (letters.Letter(i) == c) {
                form = i;
                break;
            }
        }
        if (form == SuffixLetters::CustomForm) {
            out.Head.CustomSuffix = static_cast<std::uint8_t>(c);
        }
        out.Head.SuffixText[form].Assign(word);
        // The mask gains the bit of each form that was seen, so only those forms count as set.
        out.Head.SuffixMask |= SuffixLetters::Mask(form);
    }
    // The CR LF that separates this item from the next is not part of the
    // text; the last item has none, so a break that ends its text stays.
    if (!last && body.ends_with("\r\n")) {
        body.remove_suffix(2);
    }
    out.Text.assign(body);
    return out;
}

TaggedTextSource::TaggedTextSource(platform::FileSystem& files, const std::string& path,
                                   const SuffixLetters& letters)
    : stream_(files, path), letters_(letters) {
    // Only the tag's length is read, so a file shorter than the tag, or one starting with anything
    // else, is refused here.
    stream_.Read(buffer_, ItemNameTag.size());
    if (buffer_ != ItemNameTag) {
        throw NotTaggedTextError();
    }
    start_ = searchFrom_ = ItemNameTag.size();
}

bool TaggedTextSource::Next(ImportItem& item) {
    while (!done_) {
        // The search starts at searchFrom_, not start_, so bytes already searched are not scanned
        // again after each new block.
        std::size_t end = buffer_.find(ItemNameTag, searchFrom_);
        while (end == std::string::npos && !eof_) {
            // Once more than MaxItemBytes (16 MB) have gathered after the item's tag with no next
            // tag, the item is refused and the line of its tag is reported.
            if (buffer_.size() - start_ > MaxItemBytes) {
                throw ImportFormatError("line " + std::to_string(line_),
                                        "the item is longer than " +
                                            std::to_string(MaxItemBytes >> 20) + " MB");
            }
            // The search backs up by one byte less than the tag, so a tag split across two blocks
            // is still found; it never backs up before start_. For example, with a buffer of 1000
            // bytes, the next search starts at 990.
            searchFrom_ =
                std::max(start_, buffer_.size() - std::min(buffer_.size(), ItemNameTag.size() - 1));
            // A read of zero bytes marks the end of the file; the loop then stops and the item
            // runs to the buffer's end.
            if (stream_.Read(buffer_, SourceStream::BlockSize) == 0) {
                eof_ = true;
            }
            end = buffer_.find(ItemNameTag, searchFrom_);
        }
        const bool last = end == std::string::npos;
        if (last) {
            end = buffer_.size();
        }
        const std::string_view text(buffer_.data() + start_, end - start_);
        auto parsed = ParseTaggedItem(text, last, letters_);
        // The line is taken before the newlines are added, so the item reports the line of its own
        // tag.
        const long long line = line_;
        line_ += std::count(text.begin(), text.end(), '\n');
        if (last) {
            done_ = true;
        } else {
            start_ = searchFrom_ = end + ItemNameTag.size();
            // The front is erased only after start_ reaches a whole block, not after every item;
            // the offsets then restart at 0.
            if (start_ >= SourceStream::BlockSize) {
                buffer_.erase(0, start_);
                start_ = searchFrom_ = 0;
            }
        }
        // An item that parsed to nothing is skipped, and the loop goes on to the next tag.
        if (parsed) {
            item = std::move(*parsed);
            item.Line = line;
            return true;
        }
    }
    return false;
}

} // namespace tavlets::store
