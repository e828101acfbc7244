#include "ProcessState.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavlets::platform {

MemoryKb PhysicalMemory() {
    MemoryKb memory;
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::int64_t value = 0;
    std::string unit;
    while (in >> name >> value >> unit) {
        if (name == "MemTotal:") {
            memory.total = value;
        } else if (name == "MemAvailable:") {
            memory.available = value;
        }
    }
    return memory;
}

namespace {

// "module(mangled+0x1f) [0x...]" -> "module(demangled+0x1f) [0x...]"
std::string Demangled(const std::string& frame) {
    const std::size_t open = frame.find('(');
    const std::size_t plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
        return frame;
    }
    const std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || name == nullptr) {
        std::free(name);
        return frame;
    }
    std::string result = frame.substr(0, open + 1) + name + frame.substr(plus);
    std::free(name);
    return result;
}

} // namespace

std::vector<std::string> CurrentCallStack() {
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    std::vector<std::string> frames;
    char** symbols = backtrace_symbols(addresses, count);
    if (symbols == nullptr) {
        return frames;
    }
    for (int i = 1; i < count; ++i) { // without this routine
        frames.push_back(Demangled(symbols[i]));
    }
    std::free(symbols);
    return frames;
}

} // namespace tavlets::platform
