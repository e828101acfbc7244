#pragma once
// The matchers of all open data files, asked in the database's order: the
// first file with a match wins.

#include "TEngineSettings.h"
#include "TTavletMatcher.h"

#include <deque>
#include <optional>

namespace tavlets::engine {

struct TFoundTavlet {
    int file = -1;  // index of the file in the finder, or -1
    int index = -1; // row in that file's table, or -1
    const TMemRec* rec = nullptr;
    bool stopped = false; // some file's search ended on a row: the typed text is cleared
    TRecordMatch match;
    std::optional<TMatchQuery> query; // the lookup (nothing when the text could match nothing)

    bool Found() const { return index >= 0; }
};

class TTavletFinder {
public:
    // Adds a file's table; the table must outlive the finder or be removed.
    void AddFile(const TMemRecArray& table) { matchers_.emplace_back(table); }
    void Clear() { matchers_.clear(); }
    int FileCount() const { return int(matchers_.size()); }
    TTavletMatcher& Matcher(int file) { return matchers_[std::size_t(file)]; }

    // The tables' rows changed; their indexes are rebuilt on the next lookup.
    void InvalidateAll();

    // Look up through the name indexes (the default) or scan every row.
    void SetUseIndex(bool useIndex) { useIndex_ = useIndex; }
    bool UseIndex() const { return useIndex_; }

    TFoundTavlet FindTavlet(std::string_view text, bool trigger, std::uint8_t lastTrigger,
                            const TEngineSettings& settings, TScopeTest& scope);

    // The hint for the text typed so far (suffix mode, between suffix keys).
    std::optional<THint> CheckTyped(std::string_view text, const TEngineSettings& settings,
                                    TScopeTest& scope);

private:
    std::deque<TTavletMatcher> matchers_;
    bool useIndex_ = true;
};

} // namespace tavlets::engine
