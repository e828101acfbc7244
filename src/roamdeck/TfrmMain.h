#pragma once
// The menu window: one row per program of the drive (icon, name,
// description). A click starts the program, a right click opens its launch
// preferences; running programs read "Running". The window hides after a
// program was started and when it loses the focus, and the programs marked
// AutoRun are started when it is first shown.

#include "LaunchCommand.h"
#include "TProgramsRec.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QMenu;
class QTimer;

namespace tavlets::platform {
class DriveNames;
class ProcessList;
} // namespace tavlets::platform

namespace tavlets::roamdeck {

class RoamdeckSettings;

struct TRoamdeckContext {
    std::string programFolder; // the menu's own folder
    std::string appsFolder;    // the folder above it, ending in "/"
    RoamdeckSettings& settings;
    platform::ProcessList& processes;
    platform::DriveNames& drives;
    // Whether hiding leaves a way back (a tray icon); without one the window
    // is minimised instead.
    bool canHide = true;
};

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(TRoamdeckContext context, QWidget* parent = nullptr);

    // Done once, when the window is first shown; callable before for tests.
    void GetPrograms();
    // number: the program's number. False when it was not started.
    bool LaunchProgram(int number);
    void ProgramClick(int number);
    void ProgramOnContextPopup(int number);
    void UpdateRunningPrograms();
    // Once, when the window is first shown.
    void AutoRunPrograms();
    void DoProgActivate();
    void DoProgHide();
    void ShowHelp();
    void ShowAbout();

    // In menu order.
    const std::vector<TProgramsRec>& Programs() const { return programs_; }
    // Why folders were left out or read in part.
    const std::vector<std::string>& Notes() const { return notes_; }
    bool IsMarkedRunning(int number) const;
    QLabel* IconLabel(int number) const;
    QLabel* NameLabel(int number) const;
    QLabel* DescriptionLabel(int number) const;
    // The window's caption for a drive.
    static QString CaptionFor(const std::string& mountPoint, const std::string& label);

    QLabel* lblNoApps = nullptr;
    QLabel* imgSettings = nullptr;
    QMenu* mnuSettings = nullptr;
    QTimer* tmrRunningProgs = nullptr;

signals:
    // The window was closed: the program ends.
    void Closed();
    // The launch preferences dialog opened (for tests that answer it).
    void PreferencesOpened(QWidget* dialog);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLabel* icon = nullptr;
        QLabel* name = nullptr;
        QLabel* description = nullptr;
        LaunchCommand command;
        bool running = false;
        QString failure; // why the last start failed; shown until the next one
    };
    int IndexOf(int number) const;
    void BuildRows();
    void EnableDisable();
    void ShowDescription(std::size_t index);
    void RestartRunningCheck();
    void OnApplicationState(Qt::ApplicationState state);
    bool Busy() const;
    int Sx(int design) const;
    int Sy(int design) const;

    TRoamdeckContext context_;
    std::vector<TProgramsRec> programs_;
    std::vector<Row> rows_;
    std::vector<std::string> notes_;
    bool found_ = false;
    bool shownOnce_ = false;
    bool autoRunDone_ = false;
    bool launchedSinceShown_ = false;
    bool activating_ = false;
    bool autoRunning_ = false;
    int dialogsOpen_ = 0;
};

} // namespace tavlets::roamdeck
