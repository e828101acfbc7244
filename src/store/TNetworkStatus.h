#pragma once
// The status side file of a shared data file: "name.TVS" beside "name.tvx",
// one 14-byte record that counts finished edits and tells whether an edit is
// under way (or was interrupted). Before an edit a locked record asks whether
// to take the file over; after it the record is freed again. Only while
// "Network Mode" is on.
//
// Failures to read or write the side file are never shown: they go to the
// debug log and the record kept in memory stays as it was.

#include "TNetworkGuard.h"

#include "common/TDateTime.h"
#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tavlets::store {

inline constexpr std::int16_t NetworkStateLocked = 1;
inline constexpr std::int16_t NetworkStateFree = 2;

#pragma pack(push, 1)
struct TNetworkStatusRec {
    std::int32_t ChangeTotal = 1; // finished edits that changed the file, from 1
    std::int16_t State = NetworkStateFree;
    TDateTime Stamp = 0; // the last take-over
};
#pragma pack(pop)
static_assert(sizeof(TNetworkStatusRec) == 14);
static_assert(offsetof(TNetworkStatusRec, State) == 4);
static_assert(offsetof(TNetworkStatusRec, Stamp) == 6);

// The data file's path with its extension changed to ".TVS".
std::string NetworkStatusPath(const std::string& dataPath);

class TNetworkStatus : public TNetworkGuard {
public:
    using Log = std::function<void(const std::string&)>;

    // networkMode: whether "Network Mode" is on, asked at each use; log: one
    // line of the debug log.
    TNetworkStatus(platform::FileSystem& files, UserPrompt& prompt,
                   std::function<bool()> networkMode, Log log = {});

    // Reads the record of a data file's side file into memory. A missing
    // side file is created with total 1 and state 2. False after an I/O error.
    bool ReadNetworkStatus(const std::string& dataPath);
    // Creates or replaces the side file with the record in memory: through a
    // new file renamed over it, in place only where the folder or the server
    // refuses that.
    bool WriteNetworkStatus(const std::string& dataPath);

    bool CheckNetworkLock(const std::string& dataPath) override;
    void EndNetworkEdit(const std::string& dataPath, bool changed) override;

    // The record in memory for a data file (the defaults before any read).
    TNetworkStatusRec Record(const std::string& dataPath) const;

    // Texts of the take-over questions (caption "Error").
    static const char* const LockedQuestion;
    static const char* const UnlockQuestion;

private:
    void LogLine(const std::string& text) const;

    platform::FileSystem& files_;
    UserPrompt& prompt_;
    std::function<bool()> networkMode_;
    Log log_;
    // One record per data file, so that a side file that cannot be read
    // never takes another file's counts.
    std::map<std::string, TNetworkStatusRec> records_;
};

} // namespace tavlets::store
