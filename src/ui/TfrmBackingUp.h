#pragma once
// The small window that shows a backup run: the file or generation being
// copied, four dots moving along a strip, "Complete" at the end, then a fade.
// A click anywhere on it asks the run to stop after the current step.

#include "store/TBackup.h"

#include <QWidget>

class QLabel;

namespace tavlets::ui {

struct BackingUpTimes {
    int doneMs = 250;   // "Backup Dialog Done Time": shown after "Complete"
    int fadeStepMs = 2; // "Backup Dialog Fade Increment": per step of the fade
};

class TfrmBackingUp : public QWidget, public store::BackupProgress {
    Q_OBJECT
public:
    explicit TfrmBackingUp(BackingUpTimes times, QWidget* parent = nullptr);

    void Show(bool inCorner) override;
    void Step(const std::string& name) override;
    bool StopAsked() override;
    // "Complete", the wait and the fade; skipped when quick (the program is
    // closing).
    void Done() override;
    void SetQuickEnd(bool quick) { quickEnd_ = quick; }

    QString NameText() const;
    int DotPosition() const { return dot_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Wait(int ms);

    BackingUpTimes times_;
    QLabel* title_;
    QLabel* name_;
    int dot_ = 0;
    int direction_ = 1;
    int steps_ = 0;
    bool stripShown_ = true;
    bool stopAsked_ = false;
    bool quickEnd_ = false;
};

} // namespace tavlets::ui
