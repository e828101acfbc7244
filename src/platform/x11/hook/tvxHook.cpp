// The exports of libtvxHook.so and the shared memory object it owns.

#include "tvxHook.h"

#include "HookListener.h"
#include "platform/x11/PosixSharedHookMemory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

using tavlets::platform::x11::HookListener;
using tavlets::platform::x11::PosixSharedHookMemory;

namespace {

std::mutex Lock;
std::unique_ptr<PosixSharedHookMemory> Shared;
std::unique_ptr<HookListener> Listener;

__attribute__((constructor)) void LoadLibrary() {
    std::string error;
    Shared = PosixSharedHookMemory::Open(PosixSharedHookMemory::Mode::Create, &error);
    if (!Shared) {
        std::fprintf(stderr, "tvxHook: %s\n", error.c_str());
    }
}

__attribute__((destructor)) void UnloadLibrary() {
    std::lock_guard guard(Lock);
    Listener.reset();
    // Its owner (the first program) removes the record; a second program
    // that only handed over its command line leaves it to the first.
    Shared.reset();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void getHookVersion(char* buffer) {
    // Nine characters: the last two are a backslash and the digit zero.
    static const char Version[] = "3.0.0.2\\0";
    static_assert(sizeof(Version) == 10);
    std::memcpy(buffer, Version, sizeof(Version));
}

extern "C" __attribute__((visibility("default"))) int InitHook(void) {
    std::lock_guard guard(Lock);
    if (!Shared) {
        return 0;
    }
    if (!Listener) {
        Listener = std::make_unique<HookListener>(Shared->Area());
    }
    std::string error;
    if (!Listener->Start(&error)) {
        std::fprintf(stderr, "tvxHook: %s\n", error.c_str());
        return 0;
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) void ReleaseHook(void) {
    std::lock_guard guard(Lock);
    if (Listener) {
        Listener->Stop();
    }
}
