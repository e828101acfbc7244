#pragma once
// A source of tavlets to import, read one tavlet at a time so that a file of
// any size is imported in bounded memory.

#include "ImportItem.h"

namespace tavlets::store {

class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The next tavlet; false at the end of the source. Raises
    // ImportFormatError where the source breaks its format and
    // platform::FileIOError when it cannot be read.
    virtual bool Next(ImportItem& item) = 0;
};

} // namespace tavlets::store
