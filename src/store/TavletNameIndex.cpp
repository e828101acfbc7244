/*
 * Build maps the upper-cased name of each row to its record id; try_emplace in Build and Add keeps
 * the first id for a name, and Find upper-cases its query the same way. The file's load count is
 * stored so callers can compare it with the current one.
 */
#include "TavletNameIndex.h"

#include "common/TCodePage.h"

namespace tavlets::store {

void TavletNameIndex::Build(const TDataFile& file) {
    ids_.clear();
    const TCodePage& cp = AnsiCodePage();
    const TMemRecArray& rows = file.Rows();
    ids_.reserve(std::size_t(rows.Count()));
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& row = rows.Get(i);
        ids_.try_emplace(cp.UpperCase(row.Name.View()), row.RecordId);
    }
    loadCount_ = file.LoadCount();
}

std::int32_t TavletNameIndex::Find(std::string_view name) const {
    const auto it = ids_.find(AnsiCodePage().UpperCase(name));
    return it == ids_.end() ? -1 : it->second;
}

void TavletNameIndex::Add(std::string_view name, std::int32_t id) {
    ids_.try_emplace(AnsiCodePage().UpperCase(name), id);
}

} // namespace tavlets::store
