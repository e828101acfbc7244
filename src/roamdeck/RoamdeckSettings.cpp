#include "RoamdeckSettings.h"

#include "common/HexText.h"
#include "config/IniFile.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace tavlets::roamdeck {

namespace {

const std::string kDelays = "Delays";
const std::string kWindows = "$Temp\\Windows";

struct DelayKey {
    const char* name;
    int Delays::*field;
};

constexpr DelayKey kDelayKeys[] = {
    {"Delay After AutoRun All", &Delays::afterAutoRunAll},
    {"Delay After Exe Loads", &Delays::afterExeLoads},
    {"Delay After Launch Exe", &Delays::afterLaunchExe},
    {"Max Wait Process Start", &Delays::maxWaitProcessStart},
};

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

RoamdeckSettings::RoamdeckSettings(std::string path) : path_(std::move(path)) {}

void RoamdeckSettings::Load() {
    delays_ = Delays();
    placements_.clear();
    problem_.clear();
    config::IniFile ini(platform::RealFileSystem(), path_);
    try {
        ini.Refresh();
    } catch (const std::exception& e) {
        problem_ = e.what();
        return;
    }
    for (const DelayKey& key : kDelayKeys) {
        if (const auto text = ini.Read(kDelays, key.name)) {
            if (const auto value = Number(*text)) {
                delays_.*key.field = *value;
            }
        }
    }
    for (const std::string& name : ini.ValueNames(kWindows)) {
        placements_.emplace_back(name, ini.Read(kWindows, name).value_or(std::string()));
    }
}

bool RoamdeckSettings::Save() {
    config::IniFile ini(platform::RealFileSystem(), path_);
    try {
        ini.Refresh();
        for (const DelayKey& key : kDelayKeys) {
            ini.Write(kDelays, key.name, std::to_string(delays_.*key.field));
        }
        for (const auto& [name, hex] : placements_) {
            ini.Write(kWindows, name, hex);
        }
        ini.Flush();
    } catch (const std::exception& e) {
        problem_ = e.what();
        return false;
    }
    return true;
}

std::optional<config::TFormPosRec> RoamdeckSettings::Placement(const std::string& valueName) const {
    for (const auto& [name, hex] : placements_) {
        if (name == valueName) {
            return FromHex(hex);
        }
    }
    return std::nullopt;
}

void RoamdeckSettings::SetPlacement(const std::string& valueName, const config::TFormPosRec& rec) {
    for (auto& [name, hex] : placements_) {
        if (name == valueName) {
            hex = ToHex(rec);
            return;
        }
    }
    placements_.emplace_back(valueName, ToHex(rec));
}

std::string RoamdeckSettings::ToHex(const config::TFormPosRec& rec) {
    unsigned char bytes[config::TFormPosRec::kSize];
    rec.ToBytes(bytes);
    return HexText(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::optional<config::TFormPosRec> RoamdeckSettings::FromHex(const std::string& text) {
    const std::optional<std::string> decoded = BytesOfHex(text);
    if (!decoded || decoded->size() != config::TFormPosRec::kSize) {
        return std::nullopt;
    }
    unsigned char bytes[config::TFormPosRec::kSize];
    std::copy(decoded->begin(), decoded->end(), bytes);
    return config::TFormPosRec::FromBytes(bytes);
}

} // namespace tavlets::roamdeck
