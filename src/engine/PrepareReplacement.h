#pragma once
// After a match: the replacement as it will be played, with the Replace-Word
// form's word put in and the first letter in the case the user typed.

#include "MatchRecord.h"
#include "TEngineSettings.h"
#include "TMatchQuery.h"
#include "TPreparedTavlet.h"
#include "common/TMemRec.h"

namespace tavlets::engine {

TPreparedTavlet PrepareReplacement(const TMemRec& rec, const TRecordMatch& match,
                                   const TMatchQuery& query, const TEngineSettings& settings);

} // namespace tavlets::engine
