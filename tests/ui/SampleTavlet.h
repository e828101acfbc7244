#pragma once
// A plain tavlet saved straight into a data file, for the tests and for the
// programs that draw the pictures in docs/.

#include "common/TTavletHead.h"
#include "store/TDatabase.h"

#include <cstdint>
#include <string>

namespace tavlets::testing {

// Enabled or not, case mode 1, the global settings, the given category and
// suffix letters; returns the new record's id.
inline std::int32_t SaveSampleTavlet(store::TDatabase& db, const std::string& file,
                                     const std::string& name, const std::string& text,
                                     std::int32_t category, bool enabled = true,
                                     std::uint16_t suffixes = 0) {
    TTavletHead head;
    head.Name.Assign(name);
    head.Enabled = enabled ? 1 : 0;
    head.CaseMode = 1;
    head.UseGlobal = 1;
    head.CategoryId = category;
    head.SuffixMask = suffixes;
    head.ReplLen = std::uint32_t(text.size());
    return db.SaveTavlet(file, -1, "", text, head);
}

} // namespace tavlets::testing
