#pragma once
// A progress bar that shows activity rather than a share done: it steps up
// to its maximum, then down to its minimum, and so on.

#include <QProgressBar>

namespace tavlets::ui {

class BouncingProgress {
public:
    explicit BouncingProgress(QProgressBar* bar) : bar_(bar) {}

    void Step() {
        if (bar_->value() >= bar_->maximum()) {
            step_ = -1;
        } else if (bar_->value() <= bar_->minimum()) {
            step_ = 1;
        }
        bar_->setValue(bar_->value() + step_);
    }

private:
    QProgressBar* bar_;
    int step_ = 1;
};

} // namespace tavlets::ui
