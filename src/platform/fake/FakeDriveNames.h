#pragma once
// DriveNames for tests: the same drive for every path, as the test sets it.

#include "platform/DriveNames.h"

namespace tavlets::fake {

class FakeDriveNames : public platform::DriveNames {
public:
    platform::DriveName drive{"/media/ann/STICK", "/dev/sdb1", "STICK"};

    platform::DriveName DriveOf(const std::string& path) override {
        asked = path;
        return drive;
    }
    std::string asked;
};

} // namespace tavlets::fake
