#pragma once
// A small settings file held in memory and shared with other programs.
//
// Changes are applied to the in-memory copy at once and remembered. Flush takes
// an exclusive lock on a side file ("<file>.lock"), reads the file again, puts
// this program's changes on top of what is there now and replaces the file
// atomically, so two programs writing different values one after the other
// both keep theirs. Refresh reads the file again when another program changed
// it since it was last read (its modification time differs).
//
// A damaged file loads what can be read; every part that cannot be read is
// described in TakeProblems(). A write may leave a damaged file as it is (the
// changes then stay pending in memory) or replace it; before a damaged file is
// replaced, its bytes are kept as "<file>.damaged".

#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlets::config {

class SyncedFile {
public:
    // readers: who may read the file, its ".damaged" copy included.
    SyncedFile(platform::FileSystem& fs, std::string path,
               platform::Readers readers = platform::Readers::Usual);
    virtual ~SyncedFile() = default;
    SyncedFile(const SyncedFile&) = delete;
    SyncedFile& operator=(const SyncedFile&) = delete;

    const std::string& Path() const { return path_; }

    // Reads the file when it was never read or has changed since. A missing
    // file is an empty one. Raises platform::FileIOError when it cannot be
    // read, or holds more than platform::MaxSmallFileBytes (EFBIG): such a
    // file is neither taken into memory nor ever replaced.
    void Refresh();
    enum class IfDamaged { Replace, Keep };
    // Writes this program's changes (nothing when there are none). When the
    // file on disk is damaged and ifDamaged is Keep, nothing is written, the
    // changes stay pending and the result is false. Raises
    // platform::FileIOError when the file cannot be written; the changes stay
    // pending then.
    bool Flush(IfDamaged ifDamaged = IfDamaged::Replace);
    bool HasChanges() const { return !journal_.empty(); }

    // Descriptions of the parts of the file that could not be read, gathered
    // since the last call; each names the file and the line.
    std::vector<std::string> TakeProblems();

protected:
    // Replaces the in-memory copy by the contents of bytes; adds a text for
    // each part that cannot be read ("line 7: ...").
    virtual void Parse(std::string_view bytes, std::vector<std::string>& problems) = 0;
    virtual std::string Serialize() const = 0;

    // Applies a change now and again after every re-read before a write.
    void Change(std::function<void()> change);

private:
    void Load(const std::optional<std::string>& bytes);
    std::string PathNote() const;

    platform::FileSystem& fs_;
    std::string path_;
    platform::Readers readers_;
    bool loaded_ = false;
    std::optional<std::int64_t> modTime_;
    std::string lastBytes_;
    std::optional<std::string> damagedBytes_; // kept until the first write
    std::vector<std::function<void()>> journal_;
    std::vector<std::string> problems_;
};

} // namespace tavlets::config
