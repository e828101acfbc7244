#pragma once
// The diagnostics window "Program Information": what the program is, where its
// crash reports go, and the state of the shared keyboard record and other
// flags. "Generate Crash" raises an error that takes the unhandled-error path.

#include "TMonitorInfo.h"

#include <QDialog>

#include <functional>
#include <stdexcept>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tavlets::shell {

// What the window asks of its caller: a file to save under (empty when the
// user cancelled) and a message box.
struct TMonitorActions {
    std::function<std::string()> chooseSaveFile;
    std::function<void(const QString& caption, const QString& text, bool error)> showMessage;
};

// The error "Generate Crash" raises.
class EAccessViolation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TfrmMonitor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMonitor(TMonitorInfo info, TMonitorActions actions = Defaults(),
                         QWidget* parent = nullptr);
    // A save dialog titled "Save Memory Information" and Qt's message boxes.
    static TMonitorActions Defaults();

    static QString CrashText();
    // Raises EAccessViolation.
    [[noreturn]] static void GenerateCrash();
    // The rows of a set of "Choose a Global Memory Structure to Inspect:".
    void ShowSet(int index);
    // "&Save": the file chosen, ".txt" added when its name has no extension.
    // False when cancelled or not written (the error is shown).
    bool Save();
    // The text F1 shows.
    QString HelpText() const;

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* SaveButton() const { return save_; }
    // "Chan&ge" of the preferences location: change gives the new location's
    // display name, empty when it did not change. Until it is set the button
    // is off.
    void SetChangeLocation(std::function<std::string()> change);
    QPushButton* ChangeButton() const { return change_; }
    QString LocationText() const;
    QTreeWidget* Rows() const { return rows_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMonitorInfo info_;
    TMonitorActions actions_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* sets_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* change_ = nullptr;
    QLabel* location_ = nullptr;
    std::function<std::string()> changeLocation_;
    bool changing_ = false;
};

} // namespace tavlets::shell
