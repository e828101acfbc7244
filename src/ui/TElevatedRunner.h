#pragma once
// Starts prefhelper through polkit's pkexec (an argument vector, no shell),
// shows the notice window while the desktop asks for the administrator's
// password, and waits for the helper while the program keeps painting.

#include "platform/ElevatedRunner.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tavlets::ui {

class TElevatedRunner : public platform::ElevatedRunner {
public:
    // launcher: the program that runs the helper as the administrator.
    explicit TElevatedRunner(QString launcher = QStringLiteral("pkexec"));

    // The window that owns the notice (the main window once it is there).
    void SetOwner(QWidget* owner) { owner_ = owner; }

    // ENOENT when the helper or the launcher is missing or cannot be started;
    // EACCES when the password was not given (pkexec's 126 and 127); EIO
    // when the helper crashed; else the helper's exit status.
    int Run(const platform::ElevatedRun& run) override;

private:
    QString launcher_;
    QPointer<QWidget> owner_;
};

} // namespace tavlets::ui
