#pragma once
// What the error report notes about the running process: physical memory and
// the current call stack.

#include <cstdint>
#include <string>
#include <vector>

namespace tavlets::platform {

struct MemoryKb {
    std::int64_t total = 0;
    std::int64_t available = 0;
};

// From /proc/meminfo; zeros when it cannot be read.
MemoryKb PhysicalMemory();

// The caller's stack, innermost first, one frame a line (module, routine with
// its demangled name where known, offset).
std::vector<std::string> CurrentCallStack();

} // namespace tavlets::platform
