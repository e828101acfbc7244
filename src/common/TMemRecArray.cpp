/*
 * Finds a row by RecordId with a linear scan; the first matching index wins.
 */
#include "TMemRecArray.h"

namespace tavlets {

int TMemRecArray::IndexOfId(std::int32_t recordId) const {
    for (int i = 0; i < Count(); ++i) {
        if (ItemPtr(i)->RecordId == recordId) {
            return i;
        }
    }
    return -1;
}

} // namespace tavlets
