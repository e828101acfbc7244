#pragma once
// The menu's own settings file, beside the program and named after it
// ("Roamdeck.ini"): four delays, and the windows' places.
//
//   [Delays]          "Delay After AutoRun All", "Delay After Exe Loads",
//                     "Delay After Launch Exe", "Max Wait Process Start" (ms)
//   [$Temp\Windows]   "Roamdeck_frmMain" = 25 bytes as hexadecimal digits
//
// A file that cannot be read or written never stops the menu: the defaults
// are used and LastProblem() says what went wrong.

#include "config/FormGeometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavlets::roamdeck {

struct Delays {
    int afterAutoRunAll = 1000;
    int afterExeLoads = 1000;
    int afterLaunchExe = 1000;
    int maxWaitProcessStart = 10000;
};

class RoamdeckSettings {
public:
    explicit RoamdeckSettings(std::string path);

    const std::string& Path() const { return path_; }

    // Reads the delays (a value missing, not a number or below 0 keeps its default).
    void Load();
    // Writes the delays and every place noted since Load.
    bool Save();

    Delays& Timing() { return delays_; }
    const Delays& Timing() const { return delays_; }

    // valueName: "Roamdeck_frmMain".
    std::optional<config::TFormPosRec> Placement(const std::string& valueName) const;
    void SetPlacement(const std::string& valueName, const config::TFormPosRec& rec);

    const std::string& LastProblem() const { return problem_; }

    static std::string ToHex(const config::TFormPosRec& rec);
    static std::optional<config::TFormPosRec> FromHex(const std::string& text);

private:
    std::string path_;
    Delays delays_;
    std::string problem_;
    std::vector<std::pair<std::string, std::string>> placements_; // name, hex
};

} // namespace tavlets::roamdeck
