#include "TMatchIndex.h"

#include "common/TCodePage.h"

#include <algorithm>
#include <deque>

namespace tavlets::engine {

namespace {

constexpr std::uint64_t EdgeKey(std::int32_t node, unsigned char c) {
    return ((std::uint64_t(std::uint32_t(node)) << 8) | c) + 1;
}

std::size_t EdgeSlot(std::uint64_t key, std::size_t mask) {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 29) & mask;
}

} // namespace

void TMatchIndex::Clear() {
    nodes_.assign(1, Node{});
    edgeKeys_.assign(1024, 0);
    edgeTargets_.assign(1024, 0);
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
    const std::size_t mask = edgeKeys_.size() - 1;
    for (std::size_t slot = EdgeSlot(key, mask);; slot = (slot + 1) & mask) {
        if (edgeKeys_[slot] == key) {
            return edgeTargets_[slot];
        }
        if (edgeKeys_[slot] == 0) {
            return -1;
        }
    }
}

void TMatchIndex::AddEdge(std::int32_t node, unsigned char c, std::int32_t child) {
    if (node == 0) {
        rootEdges_[c] = child;
        return;
    }
    if ((edgeCount_ + 1) * 2 > edgeKeys_.size()) {
        GrowEdges();
    }
    const std::uint64_t key = EdgeKey(node, c);
    const std::size_t mask = edgeKeys_.size() - 1;
    std::size_t slot = EdgeSlot(key, mask);
    while (edgeKeys_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    edgeKeys_[slot] = key;
    edgeTargets_[slot] = child;
    ++edgeCount_;
}

void TMatchIndex::GrowEdges() {
    std::vector<std::uint64_t> keys(edgeKeys_.size() * 2, 0);
    std::vector<std::int32_t> targets(keys.size(), 0);
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < edgeKeys_.size(); ++i) {
        if (edgeKeys_[i] != 0) {
            std::size_t slot = EdgeSlot(edgeKeys_[i], mask);
            while (keys[slot] != 0) {
                slot = (slot + 1) & mask;
            }
            keys[slot] = edgeKeys_[i];
            targets[slot] = edgeTargets_[i];
        }
    }
    edgeKeys_ = std::move(keys);
    edgeTargets_ = std::move(targets);
}

void TMatchIndex::Build(const TMemRecArray& table) {
    Clear();
    const TCodePage& cp = AnsiCodePage();
    codePage_ = &cp;
    rows_ = table.Count();

    // The trie of the distinct upper-cased names; children are kept in lists
    // only while the failure links are computed.
    std::vector<std::int32_t> firstChild(1, -1);
    std::vector<std::int32_t> nextSibling(1, -1);
    std::vector<unsigned char> edgeChar(1, 0);
    std::vector<std::vector<std::int32_t>> rowsByName;
    for (int row = 0; row < table.Count(); ++row) {
        const std::string_view name = table.Get(row).Name.View();
        if (name.empty()) {
            emptyNameRows_.push_back(row);
            continue;
        }
        std::int32_t node = 0;
        for (unsigned char raw : name) {
            const unsigned char c = cp.Upper(raw);
            std::int32_t next = Child(node, c);
            if (next < 0) {
                next = std::int32_t(nodes_.size());
                nodes_.push_back(Node{});
                firstChild.push_back(-1);
                nextSibling.push_back(firstChild[std::size_t(node)]);
                edgeChar.push_back(c);
                firstChild[std::size_t(node)] = next;
                AddEdge(node, c, next);
            }
            node = next;
        }
        Node& end = nodes_[std::size_t(node)];
        if (end.nameId < 0) {
            end.nameId = std::int32_t(rowsByName.size());
            rowsByName.emplace_back();
        }
        rowsByName[std::size_t(end.nameId)].push_back(row); // rows ascend: table order
    }

    nameStart_.reserve(rowsByName.size() + 1);
    for (const auto& rows : rowsByName) {
        nameStart_.push_back(std::int32_t(rowsOf_.size()));
        rowsOf_.insert(rowsOf_.end(), rows.begin(), rows.end());
    }
    nameStart_.push_back(std::int32_t(rowsOf_.size()));

    // Failure links, breadth first.
    std::deque<std::int32_t> queue;
    for (std::int32_t child = firstChild[0]; child >= 0; child = nextSibling[std::size_t(child)]) {
        nodes_[std::size_t(child)].fail = 0;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const std::int32_t node = queue.front();
        queue.pop_front();
        Node& n = nodes_[std::size_t(node)];
        n.output = n.nameId >= 0 ? node : nodes_[std::size_t(n.fail)].output;
        for (std::int32_t child = firstChild[std::size_t(node)]; child >= 0;
             child = nextSibling[std::size_t(child)]) {
            const unsigned char c = edgeChar[std::size_t(child)];
            std::int32_t f = n.fail;
            std::int32_t target = Child(f, c);
            while (target < 0 && f != 0) {
                f = nodes_[std::size_t(f)].fail;
                target = Child(f, c);
            }
            nodes_[std::size_t(child)].fail = target >= 0 && target != child ? target : 0;
            queue.push_back(child);
        }
    }
}

void TMatchIndex::Candidates(std::string_view upperText, std::vector<int>& out,
                             TOccurrenceFilter filter) const {
    out.assign(emptyNameRows_.begin(), emptyNameRows_.end());
    if (nodes_.empty()) {
        return;
    }
    const std::size_t n = upperText.size();
    auto counts = [&](std::size_t end) {
        switch (filter.kind) {
        case TOccurrenceFilter::AtEnd:
            return end + 2 >= n;
        case TOccurrenceFilter::BeforeChar:
            return (end + 1 < n && static_cast<unsigned char>(upperText[end + 1]) == filter.ch) ||
                   (end + 2 < n && static_cast<unsigned char>(upperText[end + 2]) == filter.ch);
        case TOccurrenceFilter::Any:
            break;
        }
        return true;
    };
    std::int32_t node = 0;
    for (std::size_t end = 0; end < n; ++end) {
        const auto c = static_cast<unsigned char>(upperText[end]);
        std::int32_t next = Child(node, c);
        while (next < 0 && node != 0) {
            node = nodes_[std::size_t(node)].fail;
            next = Child(node, c);
        }
        node = next < 0 ? 0 : next;
        if (!counts(end)) {
            continue;
        }
        for (std::int32_t hit = nodes_[std::size_t(node)].output; hit > 0;) {
            const Node& h = nodes_[std::size_t(hit)];
            const std::size_t id = std::size_t(h.nameId);
            out.insert(out.end(), rowsOf_.begin() + nameStart_[id],
                       rowsOf_.begin() + nameStart_[id + 1]);
            hit = nodes_[std::size_t(h.fail)].output;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace tavlets::engine
