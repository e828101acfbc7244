#pragma once
// Around every change of tavlets when several programs share a file: the
// check may stop the edit, the end of the edit is counted.

#include <string>

namespace tavlets::store {

class TNetworkGuard {
public:
    virtual ~TNetworkGuard() = default;
    // True when the pending edit of the data file must not go ahead.
    virtual bool CheckNetworkLock(const std::string& dataPath) = 0;
    // After each edit the check let go ahead; changed: the file was changed.
    virtual void EndNetworkEdit(const std::string& dataPath, bool changed) = 0;
};

} // namespace tavlets::store
