/*
 * Builds and queries a backward trie of upper-cased tavlet names. Build inserts each non-empty
 * name last letter first, gives each node that ends a name a name id, and packs each id's rows
 * into one flat array addressed by nameStart_. Root edges live in a 256-entry array; deeper edges
 * live in one open-addressing hash table keyed by node and character, which grows to stay at most
 * half full. Candidates walks towards the text's start from the end places the filter allows, then
 * sorts the rows found and removes duplicates.
 */
#include "TMatchIndex.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <bitset>

namespace tavlets::engine {

namespace {

// Packs node and character and adds 1, so no key is 0, the free-slot mark: node 3 with 'A' (65)
// gives (768 | 65) + 1 = 834.
constexpr std::uint64_t EdgeKey(std::int32_t node, unsigned char c) {
    return ((std::uint64_t(std::uint32_t(node)) << 8) | c) + 1;
}

// Fibonacci hashing: multiplies by the 64-bit golden-ratio constant and keeps bits from 29 up,
// masked to the power-of-two table size.
std::size_t EdgeSlot(std::uint64_t key, std::size_t mask) {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 29) & mask;
}

} // namespace

void TMatchIndex::Clear() {
    // Node 0, the root, always exists and ends no name. The edge table must stay a power of two in
    // size, because the masks depend on it.
    nameOf_.assign(1, -1);
    edges_.assign(1024, Edge{});
    edgeCount_ = 0;
    rootEdges_.fill(-1);
    nameStart_.clear();
    rowsOf_.clear();
    emptyNameRows_.clear();
    rows_ = 0;
    codePage_ = nullptr;
}

std::int32_t TMatchIndex::Child(std::int32_t node, unsigned char c) const {
    if (node == 0) {
        return rootEdges_[c];
    }
    const std::uint64_t key = EdgeKey(node, c);
    const std::size_t mask = edges_.size() - 1;
    // Linear probing: AddEdge keeps the table at most half used, so an empty slot always ends a
    // search for an absent edge.
    for (std::size_t slot = EdgeSlot(key, mask);; slot = (slot + 1) & mask) {
        const Edge& edge = edges_[slot];
        if (edge.key == key) {
            return edge.target;
        }
        if (edge.key == 0) {
            return -1;
        }
    }
}

void TMatchIndex::AddEdge(std::int32_t node, unsigned char c, std::int32_t child) {
    if (node == 0) {
        rootEdges_[c] = child;
        return;
    }
    // Grows before an insert would make the table more than half full: 1024 slots take 512 edges,
    // and the 513th doubles the table to 2048.
    if ((edgeCount_ + 1) * 2 > edges_.size()) {
        GrowEdges();
    }
    const std::uint64_t key = EdgeKey(node, c);
    const std::size_t mask = edges_.size() - 1;
    std::size_t slot = EdgeSlot(key, mask);
    while (edges_[slot].key != 0) {
        slot = (slot + 1) & mask;
    }
    edges_[slot] = {key, child};
    ++edgeCount_;
}

void TMatchIndex::GrowEdges() {
    // Every edge is rehashed under the doubled mask, since the slots differ between sizes.
    std::vector<Edge> grown(edges_.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Edge& edge : edges_) {
        if (edge.key != 0) {
            std::size_t slot = EdgeSlot(edge.key, mask);
            while (grown[slot].key != 0) {
                slot = (slot + 1) & mask;
            }
            grown[slot] = edge;
        }
    }
    edges_ = std::move(grown);
}

void TMatchIndex::Build(const TMemRecArray& table) {
    Clear();
    const TCodePage& cp = AnsiCodePage();
    codePage_ = &cp;
    // Names are upper-cased in the ANSI code page, the same one TMatchQuery uses for its upper
    // text.
    rows_ = table.Count();

    // The trie of the distinct upper-cased names, each spelt backwards.
    std::vector<std::vector<std::int32_t>> rowsByName;
    for (int row = 0; row < table.Count(); ++row) {
        const std::string_view name = table.Get(row).Name.View();
        // A walk can never reach a row with an empty name, so these rows are kept apart and handed
        // back by every lookup.
        if (name.empty()) {
            emptyNameRows_.push_back(row);
            continue;
        }
        std::int32_t node = 0;
        // Spelt backwards: "BTW" takes the path W, T, B, so a walk that starts at a name's last
        // character reaches its end node.
        for (auto it = name.rbegin(); it != name.rend(); ++it) {
            const unsigned char c = cp.Upper(static_cast<unsigned char>(*it));
            std::int32_t next = Child(node, c);
            if (next < 0) {
                next = std::int32_t(nameOf_.size());
                nameOf_.push_back(-1);
                AddEdge(node, c, next);
            }
            node = next;
        }
        // Names that differ only in case share one end node and so one id; their rows are added in
        // table order.
        std::int32_t& id = nameOf_[std::size_t(node)];
        if (id < 0) {
            id = std::int32_t(rowsByName.size());
            rowsByName.emplace_back();
        }
        rowsByName[std::size_t(id)].push_back(row); // rows ascend: table order
    }

    // Flattens the per-id lists: id's rows run from nameStart_[id] to nameStart_[id + 1], and one
    // closing entry ends the array.
    nameStart_.reserve(rowsByName.size() + 1);
    for (const auto& rows : rowsByName) {
        nameStart_.push_back(std::int32_t(rowsOf_.size()));
        rowsOf_.insert(rowsOf_.end(), rows.begin(), rows.end());
    }
    nameStart_.push_back(std::int32_t(rowsOf_.size()));
}

void TMatchIndex::Walk(std::string_view text, std::size_t end, std::vector<int>& out) const {
    std::int32_t node = 0;
    // k runs from end down to 0; each step reads one character further left and adds the rows of
    // any name spanning k to end.
    for (std::size_t k = end + 1; k-- > 0;) {
        node = Child(node, static_cast<unsigned char>(text[k]));
        // No name has this ending of the text, so no longer one can either.
        if (node < 0) {
            return;
        }
        const std::int32_t id = nameOf_[std::size_t(node)];
        if (id >= 0) {
            out.insert(out.end(), rowsOf_.begin() + nameStart_[std::size_t(id)],
                       rowsOf_.begin() + nameStart_[std::size_t(id) + 1]);
        }
    }
}

void TMatchIndex::Candidates(std::string_view upperText, std::vector<int>& out,
                             TOccurrenceFilter filter) const {
    out.assign(emptyNameRows_.begin(), emptyNameRows_.end());
    // Only the root exists: there are no non-empty names.
    if (nameOf_.size() <= 1) {
        return;
    }
    const std::size_t n = upperText.size();
    std::bitset<256> walked; // places already walked from (texts are short)
    // Skips an end place that was already walked, since BeforeChar can reach one from two
    // occurrences; places past 255 are walked again, and the sort removes the duplicates.
    auto walkFrom = [&](std::size_t end) {
        if (end < walked.size()) {
            if (walked.test(end)) {
                return;
            }
            walked.set(end);
        }
        Walk(upperText, end, out);
    };
    switch (filter.kind) {
    case TOccurrenceFilter::Any:
        for (std::size_t end = 0; end < n; ++end) {
            Walk(upperText, end, out);
        }
        break;
    case TOccurrenceFilter::AtEnd:
        // Names that end the text or end one character before it: for "XBTW", walks from 'W' and
        // from 'T'. A one-character text is walked once.
        for (std::size_t back = 1; back <= 2 && back <= n; ++back) {
            Walk(upperText, n - back, out);
        }
        break;
    case TOccurrenceFilter::BeforeChar:
        // For each occurrence of the character after position 0, walks the names ending just
        // before it and one character earlier.
        for (std::size_t at = 1; at < n; ++at) {
            if (static_cast<unsigned char>(upperText[at]) == filter.ch) {
                walkFrom(at - 1);
                if (at >= 2) {
                    walkFrom(at - 2);
                }
            }
        }
        break;
    }
    // Several names and places interleave their rows, so sorting and de-duplicating gives
    // ascending rows, each once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace tavlets::engine
