#pragma once
// Windows share modes on Linux, with open-file-description locks.

namespace tavlets::platform {

// Takes the share-mode locks of an open (mode of fm:: flags) on fd, which must
// be readable. Returns 0, ErrorSharingViolation when another open of the file
// conflicts (the locks taken are released), or an errno. The locks go with the
// last descriptor of the open file description.
int AcquireShareModeLocks(int fd, unsigned mode);

} // namespace tavlets::platform
