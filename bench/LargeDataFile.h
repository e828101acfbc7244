#pragma once
// A data file of many tavlets for the benchmarks, written from the file layout
// in one go: adding that many chunks through TDataFile would rewrite the
// growing directory each time.

#include "common/TScopeRec.h"
#include "common/TTavletHead.h"
#include "store/DataFileFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets::bench {

class LargeDataFile {
public:
    // Room for this many tavlets of a few hundred bytes each.
    explicit LargeDataFile(int tavlets);

    // The tavlet's fixed record (ReplLen set from the text), its text, its
    // notes and, when given, its scope list; every chunk carries the stamp.
    void AddTavlet(std::int32_t id, TTavletHead head, std::string_view text, std::string_view notes,
                   double stamp, const TScopeArray& scopes = {});

    // A tavlet as the benchmarks make them: named "tv<number>", enabled, with
    // the global case and suffix settings, in one of ten categories by id; the
    // caller changes what its measurement needs.
    static TTavletHead SampleHead(std::int32_t id, int number);
    // head with the text "Replacement text number <id> here." and the notes
    // "Notes about tavlet <id>".
    void AddSampleTavlet(std::int32_t id, const TTavletHead& head, double stamp,
                         const TScopeArray& scopes = {});

    // Header, chunks and directory; an existing file is replaced.
    void Write(const std::string& path) const;

private:
    void AddChunk(std::uint8_t kind, std::int32_t id, const void* bytes, std::size_t n,
                  double stamp);

    std::string data_;
    std::vector<store::TChunkEntry> directory_;
};

} // namespace tavlets::bench
