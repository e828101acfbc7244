#pragma once
// The status line and progress row of the import and export dialogs: what is
// under way, the tavlet being done and "done/total", beside a bar that shows
// activity. The row is hidden between runs.

#include "BouncingProgress.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <string>

namespace tavlets::ui {

class TransferProgress {
public:
    // Adds the status line, then the progress row, to layout.
    TransferProgress(QWidget* parent, QBoxLayout* layout);

    // Shows the row for a run of total tavlets, with status in the status line.
    void Begin(const QString& status, int total);
    // One tavlet more, name in the code page: shows it and returns the count so far.
    int Step(const std::string& name);
    // Hides the row and clears the status line.
    void End();

    QLabel* Status() const { return status_; }
    QLabel* Name() const { return name_; }
    QLabel* Count() const { return count_; }
    QProgressBar* Bar() const { return bar_; }

private:
    QLabel* status_;
    QProgressBar* bar_;
    QLabel* name_;
    QLabel* count_;
    BouncingProgress bounce_;
    int done_ = 0;
    int total_ = 0;
};

} // namespace tavlets::ui
