// Feeds arbitrary replacement texts to the date and time expansion, plain and
// rich: it must never fail or run away, whatever the commands look like.

#include "engine/DateTimeFields.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tavlets::engine::TFormatSettings fs;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavlets::TDateTime now = tavlets::EncodeDateTime({2024, 2, 29, 23, 59, 59, 999});
    (void)tavlets::engine::ExpandDateTimeFields(text, false, now, fs);
    (void)tavlets::engine::ExpandDateTimeFields(text, true, now, fs);
    return 0;
}
