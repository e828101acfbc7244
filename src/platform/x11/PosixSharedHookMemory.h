#pragma once
// The shared memory object "tv03mpas" of this user, mapped. The hook library
// creates it when it is loaded and owns it while its process lives; the
// program opens the existing one.

#include "HookSharedArea.h"
#include "platform/SharedHookMemory.h"

#include <memory>
#include <string>

namespace tavlets::platform::x11 {

class PosixSharedHookMemory : public SharedHookMemory {
public:
    // Create: make the object when it is missing and become its owner unless
    // a live process owns it. An object no live process owns (its owner was
    // killed) is stale: its new owner starts it afresh. The owner removes the
    // name when it closes. With a live owner the object is only mapped, as
    // OpenExisting does.
    enum class Mode { Create, OpenExisting };

    // Nothing, with the reason in error, when the object cannot be opened or
    // mapped, or when it is not this user's alone (owner and mode 0600).
    // name: the object's name, this process's by default.
    static std::unique_ptr<PosixSharedHookMemory>
    Open(Mode mode, std::string* error = nullptr, const std::string& name = HookSharedObjectName());
    ~PosixSharedHookMemory() override;
    PosixSharedHookMemory(const PosixSharedHookMemory&) = delete;
    PosixSharedHookMemory& operator=(const PosixSharedHookMemory&) = delete;

    TSharedHookData& Data() override { return area_->Record; }
    HookSharedArea& Area() { return *area_; }
    // Whether this mapping owns the object (holds its lock until it closes).
    bool Owner() const { return ownerFd_ >= 0; }

    // Removes the object's name (those who mapped it keep their mapping).
    static void Unlink(const std::string& name = HookSharedObjectName());

private:
    PosixSharedHookMemory(HookSharedArea* area, int ownerFd, std::string name)
        : area_(area), ownerFd_(ownerFd), name_(std::move(name)) {}
    HookSharedArea* area_;
    int ownerFd_; // the open object whose lock marks the owner; -1 when not the owner
    std::string name_;
};

} // namespace tavlets::platform::x11
