#pragma once
// The record shared with the keyboard hook library through its named memory
// mapping: packed, little-endian, the same bytes on every platform.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tavlets::platform {

#pragma pack(push, 1)
struct TSharedHookData {
    std::uint32_t hMain = 0;            // main window; the program writes it
    std::uint32_t hKey = 0;             // the library's hook handle
    std::uint32_t hMsg = 0;             // the library's hook handle
    std::uint8_t LastDead = 0;          // the library's dead-key state
    std::uint8_t Suspended = 0;         // program: expansion suspended
    std::uint8_t InUse = 0;             // program: erasing or playing back
    std::uint8_t ProcessKey = 1;        // program: 0 while waiting for modifiers to be released
    std::int32_t HotKey = 0;            // program: activation-key choice 0..6
    std::uint32_t LastWindowHandle = 0; // program: the foreground window at start
    std::uint8_t WaitForKey = 0;        // program: 1 while a key-wait command waits
};
#pragma pack(pop)

static_assert(sizeof(TSharedHookData) == 25);
static_assert(offsetof(TSharedHookData, hMain) == 0);
static_assert(offsetof(TSharedHookData, hKey) == 4);
static_assert(offsetof(TSharedHookData, hMsg) == 8);
static_assert(offsetof(TSharedHookData, LastDead) == 12);
static_assert(offsetof(TSharedHookData, Suspended) == 13);
static_assert(offsetof(TSharedHookData, InUse) == 14);
static_assert(offsetof(TSharedHookData, ProcessKey) == 15);
static_assert(offsetof(TSharedHookData, HotKey) == 16);
static_assert(offsetof(TSharedHookData, LastWindowHandle) == 20);
static_assert(offsetof(TSharedHookData, WaitForKey) == 24);

// The flags are written by the program and the library's thread at once:
// read and write them through these.
inline std::uint8_t LoadFlag(std::uint8_t& flag) {
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire);
}
inline void StoreFlag(std::uint8_t& flag, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(flag).store(value, std::memory_order_release);
}

} // namespace tavlets::platform
