/*
 * Window scope for tavlets. InScope compares the lower-cased title with the scope entries of a
 * record, and TScopeTest fetches the foreground title at most once per search.
 */
#include "InScope.h"

#include "common/TCodePage.h"

namespace tavlets::engine {

bool InScope(const TMemRec& rec, std::string_view windowTitle) {
    if (rec.GlobalScope == 1) {
        return true;
    }
    if (windowTitle.empty()) {
        return false;
    }
    const TCodePage& cp = AnsiCodePage();
    const std::string title = cp.LowerCase(windowTitle);
    for (const TScopeRec& entry : rec.Scopes) {
        // Entries without sfOnTop never admit a window.
        if ((entry.Flags & sfOnTop) == 0) {
            continue;
        }
        const std::string wanted = cp.LowerCase(entry.Title.View());
        if (entry.Flags & sfExact) {
            if (wanted == title) {
                return true;
            }
        } else if (!wanted.empty() && title.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool TScopeTest::Admits(const TMemRec& rec) {
    if (rec.GlobalScope == 1) {
        return true;
    }
    if (!title_) {
        // With no window the title is empty, and then only global tavlets are admitted.
        title_ = window_ ? window_->Title() : std::string();
    }
    return InScope(rec, *title_);
}

} // namespace tavlets::engine
