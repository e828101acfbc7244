#pragma once
// The rows of one open data file (and of the main window's view). Readers take
// a copy with GetRec; writers use PutRec or change a row in place through
// ItemPtr. Copies share the replacement text and copy the scope list.

#include "TArray.h"
#include "TMemRec.h"

namespace tavlets {

class TMemRecArray : public TArray<TMemRec> {
public:
    void GetRec(int i, TMemRec& rec) const { rec = Get(i); }
    void PutRec(int i, const TMemRec& rec) { Put(i, rec); }
    int AddRec(const TMemRec& rec) { return Add(rec); }

    // Index of the row with this RecordId, or -1.
    int IndexOfId(std::int32_t recordId) const;
};

} // namespace tavlets
