#pragma once
// Counts a command of the main window while it runs. The window stays shown
// as long as any is under way (its dialogs, questions, file choosers and the
// work between them), so that hiding it never leaves a command without the
// window it belongs to.

namespace tavlets::ui {

class TActivityScope {
public:
    explicit TActivityScope(int& count) : count_(count) { ++count_; }
    ~TActivityScope() { --count_; }
    TActivityScope(const TActivityScope&) = delete;
    TActivityScope& operator=(const TActivityScope&) = delete;

private:
    int& count_;
};

} // namespace tavlets::ui
