#pragma once
// A tavlet as the in-memory tables hold it: the matcher, the playback and the
// lists read these rows. Copies share the replacement text; it is freed with the
// last copy.

#include "CharArray.h"
#include "ShortString.h"
#include "TDateTime.h"
#include "TScopeRec.h"
#include "TTavletHead.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tavlets {

inline constexpr std::size_t NotesHeadLength = 50;

struct TMemRec {
    ShortString<NameLength> Name;
    std::uint8_t Enabled = 0;
    std::uint32_t ReplLen = 0;
    std::shared_ptr<const char[]> ReplText; // ReplLen bytes and a terminating NUL
    std::uint8_t UseClipboard = 0;
    std::uint16_t CaseMode = 0;
    std::uint32_t KeyDelay = 0;
    std::uint8_t UseGlobal = 0;
    std::uint8_t NoRemove = 0;
    std::uint16_t SuffixMask = 0;
    CharArray<SuffixWordSize> BaseWord;
    std::uint8_t CustomSuffix = 0;
    CharArray<SuffixWordSize> SuffixText[SuffixFormCount];
    std::uint8_t NoLower = 0;
    std::int32_t CategoryId = -1;
    ShortString<NotesHeadLength> NotesHead;
    std::uint8_t GlobalScope = 1;
    TScopeArray Scopes;
    std::int32_t RecordId = 0;
    std::uint8_t Present = 0;
    TDateTime Modified = 0;
    std::uint8_t RichText = 0;

    // The replacement text (empty when the row carries none).
    std::string_view Replacement() const {
        return ReplText ? std::string_view(ReplText.get(), ReplLen) : std::string_view();
    }

    // Takes the head's fields and a fresh copy of the text: head.ReplLen bytes of
    // text (zero-padded when text is shorter) and a terminator. Keeps RecordId,
    // NotesHead, GlobalScope, Scopes, Present and Modified.
    void AssignHead(const TTavletHead& head, std::string_view text);

    // The fixed record for this row (OldKeyDelay 0).
    TTavletHead ToHead() const;

    // Sets ReplText and ReplLen from text.
    void SetReplacement(std::string_view text);

    void SetNotesHead(std::string_view notes) {
        NotesHead.Assign(notes.substr(0, NotesHeadLength));
    }
};

} // namespace tavlets
