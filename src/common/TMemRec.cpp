/*
 * Converts between a tavlet's fixed head record and its in-memory row. AssignHead and
 * SetReplacement both pass the replacement text through CopyText, so the shared buffer holds
 * ReplLen bytes and then a NUL. ToHead writes the row's head fields back and leaves the text out.
 */
#include "TMemRec.h"

#include <algorithm>
#include <cstring>

namespace tavlets {

namespace {

// Allocates length + 1 bytes, copies at most length bytes of text and zero-fills the rest. For
// example, text "ab" with length 4 gives 'a','b',0,0,0, and text longer than length is cut to
// length bytes.
std::shared_ptr<const char[]> CopyText(std::string_view text, std::uint32_t length) {
    std::shared_ptr<char[]> buffer(new char[std::size_t(length) + 1]);
    const std::size_t n = std::min<std::size_t>(text.size(), length);
    std::memcpy(buffer.get(), text.data(), n);
    // n is never more than length, so the fill count is at least 1 and the terminator is always
    // written.
    std::memset(buffer.get() + n, 0, std::size_t(length) + 1 - n);
    return buffer;
}

} // namespace

void TMemRec::AssignHead(const TTavletHead& head, std::string_view text) {
    Name.Assign(head.Name.View());
    Enabled = head.Enabled;
    ReplLen = head.ReplLen;
    // The buffer's size comes from head.ReplLen, not from text.size(), so ReplLen and the buffer
    // always agree.
    ReplText = CopyText(text, head.ReplLen);
    UseClipboard = head.UseClipboard;
    CaseMode = head.CaseMode;
    KeyDelay = head.KeyDelay;
    UseGlobal = head.UseGlobal;
    NoRemove = head.NoRemove;
    SuffixMask = head.SuffixMask;
    BaseWord = head.BaseWord;
    CustomSuffix = head.CustomSuffix;
    std::copy(std::begin(head.SuffixText), std::end(head.SuffixText), std::begin(SuffixText));
    NoLower = head.NoLower;
    CategoryId = head.CategoryId;
    RichText = head.RichText;
}

TTavletHead TMemRec::ToHead() const {
    TTavletHead head;
    head.Name.Assign(Name.View());
    head.Enabled = Enabled;
    head.ReplLen = ReplLen;
    head.UseClipboard = UseClipboard;
    head.CaseMode = CaseMode;
    // The full delay goes only into the 32-bit KeyDelay. With OldKeyDelay at 0, MoveOldKeyDelay
    // leaves a head written here unchanged when it is read back.
    head.OldKeyDelay = 0;
    head.UseGlobal = UseGlobal;
    head.NoRemove = NoRemove;
    head.SuffixMask = SuffixMask;
    head.BaseWord = BaseWord;
    head.CustomSuffix = CustomSuffix;
    std::copy(std::begin(SuffixText), std::end(SuffixText), std::begin(head.SuffixText));
    head.NoLower = NoLower;
    head.CategoryId = CategoryId;
    head.KeyDelay = KeyDelay;
    head.RichText = RichText;
    return head;
}

void TMemRec::SetReplacement(std::string_view text) {
    // ReplLen is set first because CopyText takes it as the buffer length.
    ReplLen = static_cast<std::uint32_t>(text.size());
    ReplText = CopyText(text, ReplLen);
}

} // namespace tavlets
