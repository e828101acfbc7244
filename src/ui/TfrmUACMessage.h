#pragma once
// "UAC Prompt": a small borderless notice, always on top, that tells the user
// to answer the desktop's request for the administrator's password while
// prefhelper waits for it. It fades out and back in to draw the eye.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace tavlets::ui {

class TfrmUACMessage : public QWidget {
    Q_OBJECT
public:
    TfrmUACMessage(QWidget* owner, const QString& heading, const QString& description);

    // Shows the notice and paints it at once, before the helper starts.
    void ShowNow();

    // The opacity (0-255) at a tick of the 80-tick cycle: opaque for ticks
    // 0-39, 5 less per tick for 40-59, 5 more per tick for 60-79.
    static int OpacityAt(int tick);
    static constexpr int kTickMs = 12;

    QString Heading() const;
    QString Description() const;
    QString Instruction() const;

private:
    void Tick();

    QLabel* heading_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* instruction_ = nullptr;
    QTimer timer_;
    int tick_ = 0;
};

} // namespace tavlets::ui
