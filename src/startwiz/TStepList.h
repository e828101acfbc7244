#pragma once
// The wizard's list of steps, one per page: drawn by TStepDelegate, with the
// hand cursor over an item and the normal cursor elsewhere.

#include "TStepDelegate.h"

#include <QListWidget>

namespace tavlets::startwiz {

class TStepList : public QListWidget {
    Q_OBJECT
public:
    explicit TStepList(QWidget* parent = nullptr);

    // Whole-number drawing scales of the screen (pixels per inch div 96).
    void SetScale(int sx, int sy);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TStepDelegate* delegate_;
};

} // namespace tavlets::startwiz
