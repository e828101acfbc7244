#pragma once
// The shared memory object "tv03mpas" of this user, mapped. The hook library
// creates it when it is loaded; the program opens the existing one.

#include "HookSharedArea.h"
#include "platform/SharedHookMemory.h"

#include <memory>
#include <string>

namespace tavlets::platform::x11 {

class PosixSharedHookMemory : public SharedHookMemory {
public:
    enum class Mode { Create, OpenExisting };

    // Nothing, with the reason in error, when the object cannot be opened or mapped.
    // name: the object's name, this process's by default.
    static std::unique_ptr<PosixSharedHookMemory>
    Open(Mode mode, std::string* error = nullptr, const std::string& name = HookSharedObjectName());
    ~PosixSharedHookMemory() override;
    PosixSharedHookMemory(const PosixSharedHookMemory&) = delete;
    PosixSharedHookMemory& operator=(const PosixSharedHookMemory&) = delete;

    TSharedHookData& Data() override { return area_->Record; }
    HookSharedArea& Area() { return *area_; }

    // Removes the object's name (those who mapped it keep their mapping).
    static void Unlink(const std::string& name = HookSharedObjectName());

private:
    explicit PosixSharedHookMemory(HookSharedArea* area) : area_(area) {}
    HookSharedArea* area_;
};

} // namespace tavlets::platform::x11
