#pragma once
// The first-run wizard is a program of its own beside this one. It is started
// without arguments (never through a shell) and waited for while this
// program's events go on being handled; its exit code means nothing.

#include <string>

namespace tavlets::shell {

inline constexpr const char* kStartWizName = "startwiz";

enum class WizardRun {
    Missing, // no wizard beside the program: nothing happened
    Failed,  // it is there but could not be started (error says why)
    Ended,   // it ran and has ended
};

// programFolder ends with "/".
WizardRun RunStartWiz(const std::string& programFolder, std::string& error);

} // namespace tavlets::shell
