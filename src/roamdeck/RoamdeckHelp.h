#pragma once
// The menu's help: HTML pages in a folder of their own, shown at a topic in
// the help viewer. The pages are looked for beside the program first
// ("help/", as a drive carries them), then in the data folder of an
// installed program ("../share" or "../../share" from its folder).

#include <string>

class QWidget;

namespace tavlets::ui {
class THelpViewer;
}

namespace tavlets::roamdeck {

inline constexpr const char* kRoamdeckHelpFile = "Roamdeck.chm";

// The folder holding the pages for a program in programFolder; empty when
// none is found.
std::string RoamdeckHelpFolder(const std::string& programFolder);

// The "Help Error" text for a page looked for at path.
std::string MissingRoamdeckHelpText(const std::string& path);

// Opens the viewer at the topic ("About_Roamdeck"); false, after the error
// box, when the page is missing.
bool ShowRoamdeckHelp(QWidget* parent, const std::string& programFolder, const std::string& topic);

// The viewer while it exists.
ui::THelpViewer* RoamdeckHelpViewer();

} // namespace tavlets::roamdeck
