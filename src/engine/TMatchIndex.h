#pragma once
// An index of one tavlet table by name, so that a lookup costs the same with a
// hundred tavlets as with a hundred thousand. Every activation test needs the
// tavlet's name (in upper case) somewhere in the typed text (in upper case),
// and most tests need it at a known place: at the end of the text, or just
// before the suffix key. The index is a trie of the upper-cased names spelt
// backwards: from each place a name may end, one walk towards the start of the
// text finds every name ending there, in as many steps as the longest of them
// has letters. It hands back their rows in table order; testing just those
// rows in that order gives exactly the result of testing every row.
//
// The index reflects the table as it was built; rebuild it after any change of
// the table's rows, names or order.

#include "common/TMemRecArray.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavlets {
class TCodePage;
}

namespace tavlets::engine {

// Which occurrences of a name in the text can matter to a test: all of them;
// those that end the text or end one character before its end (the name, or
// the name and a suffix letter, ends the text); or those followed by the
// character, directly or after one more (the name, or the name and a suffix
// letter, followed by the suffix key).
struct TOccurrenceFilter {
    enum Kind { Any, AtEnd, BeforeChar };
    Kind kind = Any;
    unsigned char ch = 0; // BeforeChar: the character, in upper case
};

class TMatchIndex {
public:
    void Build(const TMemRecArray& table);
    void Clear();

    // The rows whose upper-cased name occurs in upperText where the filter
    // lets it count, and the rows with an empty name; ascending, each once.
    // out is overwritten.
    void Candidates(std::string_view upperText, std::vector<int>& out,
                    TOccurrenceFilter filter = {}) const;

    int Rows() const { return rows_; }
    const TCodePage* CodePage() const { return codePage_; }

private:
    std::int32_t Child(std::int32_t node, unsigned char c) const;
    void AddEdge(std::int32_t node, unsigned char c, std::int32_t child);
    void GrowEdges();

    // Rows of the names ending at position end of text, added to out.
    void Walk(std::string_view text, std::size_t end, std::vector<int>& out) const;

    // Per node: the distinct name spelt (backwards) from the root to it, or -1.
    std::vector<std::int32_t> nameOf_;
    // Edges below the root in an open-addressing table: key (node << 8 | char) + 1.
    // Key and target side by side: one lookup touches one cache line.
    struct Edge {
        std::uint64_t key = 0; // 0 = free
        std::int32_t target = 0;
    };
    std::vector<Edge> edges_;
    std::size_t edgeCount_ = 0;
    std::array<std::int32_t, 256> rootEdges_{};
    // Rows of each distinct name: rowsOf_[nameStart_[id] .. nameStart_[id + 1]).
    std::vector<std::int32_t> nameStart_;
    std::vector<std::int32_t> rowsOf_;
    std::vector<std::int32_t> emptyNameRows_;
    int rows_ = 0;
    const TCodePage* codePage_ = nullptr;
};

} // namespace tavlets::engine
