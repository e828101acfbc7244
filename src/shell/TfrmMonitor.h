#pragma once
// The diagnostics window "Program Information": what the program is, where its
// crash reports go, and the state of the shared keyboard record and other
// flags. "Generate Crash" raises an error that takes the unhandled-error path.

#include <QDialog>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tavlets::shell {

using TMonitorRows = std::vector<std::pair<std::string, std::string>>;

struct TMonitorInfo {
    std::string programName;
    std::string programVersion;
    std::string programPath;
    std::string prefLocation;
    std::string osVersion;
    int reportNumber = 1;
    std::string crashReportPath;
    TMonitorRows globalVariables; // the shared keyboard record
    TMonitorRows otherFlags;
    TMonitorRows windowsVariables; // the folders
    std::vector<std::string> printers;
};

// The error "Generate Crash" raises.
class EAccessViolation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TfrmMonitor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMonitor(TMonitorInfo info, QWidget* parent = nullptr);

    static QString CrashText();
    // Raises EAccessViolation.
    [[noreturn]] static void GenerateCrash();
    // The rows of a set of "Choose a Global Memory Structure to Inspect:".
    void ShowSet(int index);

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* SaveButton() const { return save_; }
    QTreeWidget* Rows() const { return rows_; }

private:
    TMonitorInfo info_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* sets_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace tavlets::shell
