#pragma once
// The tavlets of a data file by name, ignoring case: the first row of each
// name in table order, as a search of the rows would find it, without
// searching them for every tavlet of a long import.

#include "TDataFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavlets::store {

class TavletNameIndex {
public:
    // Takes the rows of the file as they are now.
    void Build(const TDataFile& file);
    // The id of the first tavlet of that name, or -1.
    std::int32_t Find(std::string_view name) const;
    // A tavlet added after the rows the index holds.
    void Add(std::string_view name, std::int32_t id);
    // Which load of the file the index was built from.
    int BuiltFrom() const { return loadCount_; }

private:
    std::unordered_map<std::string, std::int32_t> ids_;
    int loadCount_ = -1;
};

} // namespace tavlets::store
