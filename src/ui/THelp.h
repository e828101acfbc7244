#pragma once
// The program's help: pages shipped as HTML files in one folder, shown at a
// topic in the help viewer. A topic names a page and, after "#", a place on
// it. Every window opens its own topic on F1.

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

class THelpViewer;

// The help file's name as messages give it.
inline constexpr const char* kHelpFileName = "Tavlets.chm";

// A topic resolved: the page's file name and the anchor on it (may be empty).
struct THelpPage {
    std::string File;
    std::string Anchor;
    bool operator==(const THelpPage&) const = default;
};

// No topic opens "Contents.htm"; a topic holding ".htm" names its page (and
// may carry "#anchor"); any other topic gets ".htm".
THelpPage HelpPageOf(const std::string& topic);

// The folder of the pages: "../share/tavlets/help" beside the program when it
// is there, else "../../share/tavlets/help" (an installed program in
// <prefix>/lib/tavlets), else the pages of the source tree. SetHelpFolder overrides it
// (empty: back to the default).
std::string DefaultHelpFolder();
void SetHelpFolder(const std::string& folder);
std::string HelpFolder();

// The page file in the folder: the exact name, else a name differing only in
// case. Nothing when there is none (or no folder).
std::optional<std::string> FindHelpPage(const std::string& folder, const std::string& file);

// The message for a page that is not there; path is the page looked for.
std::string MissingHelpText(const std::string& path);

// Where a missing page is reported ("Help Error"). Without one, a plain
// message box over the parent says it.
void SetHelpPrompt(UserPrompt* prompt);

// Opens the viewer at the topic's page and anchor (one viewer, reused and
// raised). False, after the error box, when the page is missing.
bool ShowHelp(QWidget* parent, const std::string& topic);

// The viewer while it exists; CloseHelpViewer destroys it.
THelpViewer* HelpViewer();
void CloseHelpViewer();

// F1 anywhere in the window opens the topic the function gives at that moment.
void InstallHelpKey(QWidget* window, std::function<std::string()> topic);
void InstallHelpKey(QWidget* window, const std::string& topic);

} // namespace tavlets::ui
