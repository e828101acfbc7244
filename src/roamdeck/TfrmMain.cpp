#include "TfrmMain.h"

#include "ProgramFinder.h"
#include "ProgramIcon.h"
#include "RoamdeckHelp.h"
#include "RoamdeckSettings.h"
#include "TRoamdeckAbout.h"
#include "TWaitCursor.h"
#include "TfrmProgPrefs.h"
#include "WindowPlace.h"

#include "platform/DriveNames.h"
#include "platform/ProcessList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tavlets::roamdeck {

namespace {

const QColor kMediumGrey(128, 128, 128);
const QColor kMaroon(128, 0, 0);
constexpr int kDesignWidth = 340;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Waits while the window keeps answering.
void WaitProcessing(int milliseconds) {
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void SetLook(QLabel* label, const QColor& colour, bool italic) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
}

QFont RowFont() {
    return QFont(QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Sans Serif")},
                 10);
}

QIcon SettingsIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("preferences-system"));
    if (!icon.isNull()) {
        return icon;
    }
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMediumGrey, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(8, 8, 16, 16));
    for (int i = 0; i < 8; ++i) {
        painter.save();
        painter.translate(16, 16);
        painter.rotate(45.0 * i);
        painter.drawLine(QPointF(0, 9), QPointF(0, 14));
        painter.restore();
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TfrmMain::TfrmMain(TRoamdeckContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(RoamdeckIcon());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    const platform::DriveName drive = context_.drives.DriveOf(context_.programFolder);
    setWindowTitle(CaptionFor(drive.mountPoint, drive.label));

    lblNoApps = new QLabel(QStringLiteral("No portable Applications Found"), this);
    lblNoApps->setObjectName(QStringLiteral("lblNoApps"));
    QFont large = lblNoApps->font();
    large.setPointSize(14);
    large.setBold(true);
    lblNoApps->setFont(large);
    lblNoApps->setAlignment(Qt::AlignCenter);
    SetLook(lblNoApps, kMaroon, false);
    lblNoApps->hide();

    imgSettings = new QLabel(this);
    imgSettings->setObjectName(QStringLiteral("imgSettings"));
    imgSettings->setToolTip(QStringLiteral("Help and Settings"));
    imgSettings->setCursor(Qt::PointingHandCursor);
    imgSettings->installEventFilter(this);
    mnuSettings = new QMenu(this);
    QAction* help = mnuSettings->addAction(QStringLiteral("Help"), this, &TfrmMain::ShowHelp);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    mnuSettings->addAction(QStringLiteral("About"), this, &TfrmMain::ShowAbout);

    tmrRunningProgs = new QTimer(this);
    connect(tmrRunningProgs, &QTimer::timeout, this, [this] {
        tmrRunningProgs->setInterval(1000);
        try {
            UpdateRunningPrograms();
        } catch (const std::exception& e) {
            // Nothing a user could mend from here: the menu ends, saying why
            // where the desktop keeps a program's messages.
            qWarning("Roamdeck ends: the running programs could not be checked: %s", e.what());
            tmrRunningProgs->stop();
            close();
        }
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TfrmMain::OnApplicationState);
    resize(Sx(kDesignWidth), Sy(60));
}

QString TfrmMain::CaptionFor(const std::string& mountPoint, const std::string& label) {
    if (label.empty()) {
        return QStringLiteral("Launch applications on ") + Q(mountPoint);
    }
    return QStringLiteral("Launch applications on ") + Q(label) + QStringLiteral(" (") +
           Q(mountPoint) + QStringLiteral(")");
}

int TfrmMain::Sx(int design) const {
    return static_cast<int>(std::lround(design * logicalDpiX() / 96.0));
}

int TfrmMain::Sy(int design) const {
    return static_cast<int>(std::lround(design * logicalDpiY() / 96.0));
}

int TfrmMain::IndexOf(int number) const {
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        if (programs_[i].number == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QLabel* TfrmMain::IconLabel(int number) const {
    const int i = IndexOf(number);
    return i < 0 ? nullptr : rows_[std::size_t(i)].icon;
}

QLabel* TfrmMain::NameLabel(int number) const {
    const int i = IndexOf(number);
    return i < 0 ? nullptr : rows_[std::size_t(i)].name;
}

QLabel* TfrmMain::DescriptionLabel(int number) const {
    const int i = IndexOf(number);
    return i < 0 ? nullptr : rows_[std::size_t(i)].description;
}

bool TfrmMain::IsMarkedRunning(int number) const {
    const int i = IndexOf(number);
    return i >= 0 && rows_[std::size_t(i)].running;
}

void TfrmMain::GetPrograms() {
    if (found_) {
        return;
    }
    found_ = true;
    FoundPrograms found = roamdeck::GetPrograms(context_.appsFolder);
    programs_ = std::move(found.programs);
    notes_ = std::move(found.notes);
    BuildRows();
    EnableDisable();
}

void TfrmMain::BuildRows() {
    int y = Sy(12);
    const QFont font = RowFont();
    for (const TProgramsRec& program : programs_) {
        Row row;
        const QString hint = QStringLiteral("Click to launch ") + Q(program.name);
        const QString tag = QString::number(program.number);
        row.icon = new QLabel(this);
        row.icon->setObjectName(QStringLiteral("imgProgram") + tag);
        row.icon->setGeometry(Sx(7), y, Sx(32), Sy(32));
        row.icon->setPixmap(ProgramIcon(program).pixmap(QSize(Sx(32), Sy(32))));
        row.name = new QLabel(Q(program.name), this);
        row.name->setObjectName(QStringLiteral("lblName") + tag);
        row.name->setFont(font);
        row.name->setGeometry(Sx(53), y, width() - Sx(53), Sy(16));
        SetLook(row.name, palette().color(QPalette::WindowText), false);
        row.description = new QLabel(Q(program.description), this);
        row.description->setObjectName(QStringLiteral("lblDesc") + tag);
        row.description->setFont(font);
        row.description->setGeometry(Sx(53), y + Sy(16), width() - Sx(53), Sy(16));
        SetLook(row.description, kMediumGrey, false);
        for (QLabel* label : {row.icon, row.name, row.description}) {
            label->setProperty("tag", program.number);
            label->setToolTip(hint);
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
            label->show();
        }
        row.command = CommandFor(program);
        rows_.push_back(std::move(row));
        y += Sy(40);
    }
}

void TfrmMain::EnableDisable() {
    const int n = static_cast<int>(programs_.size());
    int height = n > 0 ? n * Sy(40) + 22 : Sy(90);
    lblNoApps->setVisible(n == 0);
    lblNoApps->setGeometry(0, 0, Sx(kDesignWidth), height);
    if (const QScreen* screen = this->screen()) {
        const int limit = 2 * screen->availableGeometry().height() - screen->geometry().height();
        if (height > limit && limit > 0) {
            height = limit;
            move(x(), screen->geometry().top());
        }
    }
    setFixedSize(Sx(kDesignWidth), height);
    const QSize image(Sx(16), Sy(16));
    imgSettings->setPixmap(SettingsIcon().pixmap(image));
    imgSettings->setGeometry(width() - Sx(12) - image.width(), Sy(2), image.width(),
                             image.height());
    imgSettings->raise();
    RestartRunningCheck();
}

void TfrmMain::RestartRunningCheck() {
    tmrRunningProgs->start(100);
}

void TfrmMain::ShowDescription(std::size_t index) {
    Row& row = rows_[index];
    if (row.running) {
        row.description->setText(QStringLiteral("Running "));
        SetLook(row.description, palette().color(QPalette::Highlight), true);
    } else if (!row.failure.isEmpty()) {
        row.description->setText(row.failure);
        SetLook(row.description, kMaroon, false);
    } else {
        row.description->setText(Q(programs_[index].description));
        SetLook(row.description, kMediumGrey, false);
    }
}

bool TfrmMain::LaunchProgram(int number) {
    const int i = IndexOf(number);
    if (i < 0) {
        return false;
    }
    const std::size_t index = std::size_t(i);
    TProgramsRec& program = programs_[index];
    Row& row = rows_[index];
    QLabel* label = row.description;
    row.failure.clear();
    const std::string file = ProgramFile(program.folder, program.exe);
    if (file.empty()) {
        row.failure = QStringLiteral("  is not installed on this drive.");
        ShowDescription(index);
        return false;
    }
    program.program = file;
    row.command = CommandFor(program);
    label->setText(QStringLiteral("Loading ..."));
    SetLook(label, palette().color(QPalette::Link), true);
    QCoreApplication::processEvents();
    QString error = Q(row.command.error);
    if (error.isEmpty()) {
        QProcess process;
        process.setProgram(Q(row.command.program));
        QStringList arguments;
        for (const std::string& argument : row.command.arguments) {
            arguments << Q(argument);
        }
        process.setArguments(arguments);
        process.setWorkingDirectory(Q(row.command.workingFolder));
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached()) {
            error = process.errorString();
        }
    }
    if (!error.isEmpty()) {
        row.failure = QStringLiteral("Error loading ") + Q(program.name) + QStringLiteral(":") +
                      error + QStringLiteral(".");
        ShowDescription(index);
        return false;
    }
    QPointer<TfrmMain> alive(this);
    const int polls =
        static_cast<int>(std::lround(context_.settings.Timing().maxWaitProcessStart / 10.0)) + 1;
    bool appeared = false;
    for (int poll = 0; poll < polls && !appeared; ++poll) {
        appeared = IsRunning(row.command, context_.processes.Snapshot());
        if (!appeared) {
            WaitProcessing(10);
            if (!alive) {
                return true;
            }
        }
    }
    if (appeared) {
        ShowDescription(index);
    } else {
        label->setText(QStringLiteral("Error loading ") + Q(program.name) + QStringLiteral("."));
        SetLook(label, kMediumGrey, false);
    }
    return true;
}

void TfrmMain::ProgramClick(int number) {
    bool launched = false;
    {
        ui::TWaitCursor wait;
        launched = LaunchProgram(number);
    }
    if (launched) {
        launchedSinceShown_ = true;
        QPointer<TfrmMain> alive(this);
        WaitProcessing(context_.settings.Timing().afterExeLoads);
        if (!alive) {
            return;
        }
    }
    RestartRunningCheck();
}

void TfrmMain::ProgramOnContextPopup(int number) {
    const int i = IndexOf(number);
    if (i < 0) {
        return;
    }
    const std::size_t index = std::size_t(i);
    TfrmProgPrefs dialog(programs_[index], &context_.settings, context_.programFolder, this);
    connect(&dialog, &TfrmProgPrefs::Applied, this, [this, index] {
        rows_[index].name->setText(Q(programs_[index].name));
        const QString hint = QStringLiteral("Click to launch ") + Q(programs_[index].name);
        for (QLabel* label : {rows_[index].icon, rows_[index].name, rows_[index].description}) {
            label->setToolTip(hint);
        }
        ShowDescription(index);
    });
    ++dialogsOpen_;
    emit PreferencesOpened(&dialog);
    dialog.exec();
    --dialogsOpen_;
}

void TfrmMain::UpdateRunningPrograms() {
    const std::vector<platform::ProcessInfo> processes = context_.processes.Snapshot();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].running = IsRunning(rows_[i].command, processes);
        if (rows_[i].running) {
            rows_[i].failure.clear();
        }
        ShowDescription(i);
    }
    if (launchedSinceShown_ && !Busy()) {
        DoProgHide();
    }
}

void TfrmMain::AutoRunPrograms() {
    if (autoRunDone_) {
        return;
    }
    autoRunDone_ = true;
    autoRunning_ = true;
    const bool any = std::any_of(programs_.begin(), programs_.end(),
                                 [](const TProgramsRec& p) { return p.autoRun; });
    const bool wasOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (any && isVisible() && !wasOnTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
    }
    QPointer<TfrmMain> alive(this);
    const Delays& delays = context_.settings.Timing();
    // In the order the folders were found.
    std::vector<int> numbers;
    for (const TProgramsRec& program : programs_) {
        if (program.autoRun) {
            numbers.push_back(program.number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        if (LaunchProgram(number) && alive) {
            launchedSinceShown_ = true;
            if (number != static_cast<int>(programs_.size())) {
                WaitProcessing(delays.afterLaunchExe);
            }
        }
        if (!alive) {
            return;
        }
    }
    WaitProcessing(delays.afterAutoRunAll);
    if (!alive) {
        return;
    }
    if (any && isVisible() && !wasOnTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
    }
    autoRunning_ = false;
    RestartRunningCheck();
}

bool TfrmMain::Busy() const {
    return activating_ || autoRunning_ || dialogsOpen_ > 0 ||
           QApplication::activeModalWidget() != nullptr;
}

void TfrmMain::DoProgActivate() {
    activating_ = true;
    launchedSinceShown_ = false;
    if (isHidden()) {
        show();
    }
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    // The focus arrives after this returns: no hiding until it did.
    QTimer::singleShot(500, this, [this] { activating_ = false; });
}

void TfrmMain::DoProgHide() {
    launchedSinceShown_ = false;
    if (context_.canHide) {
        hide();
    } else {
        showMinimized();
    }
}

void TfrmMain::OnApplicationState(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && isVisible() && !isMinimized() && !Busy()) {
        DoProgHide();
    }
}

void TfrmMain::ShowHelp() {
    ++dialogsOpen_;
    ShowRoamdeckHelp(this, context_.programFolder, "About_Roamdeck");
    --dialogsOpen_;
}

void TfrmMain::ShowAbout() {
    static QPointer<TRoamdeckAbout> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    TRoamdeckAbout about(this);
    open = &about;
    ++dialogsOpen_;
    about.exec();
    --dialogsOpen_;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    GetPrograms();
    RestorePlace(*this, &context_.settings, config::FormBorder::Dialog);
    QTimer::singleShot(0, this, &TfrmMain::AutoRunPrograms);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    tmrRunningProgs->stop();
    SavePlace(*this, &context_.settings, config::FormBorder::Dialog);
    context_.settings.Save();
    event->accept();
    emit Closed();
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == imgSettings) {
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = QCursor::pos();
            mnuSettings->popup(QPoint(at.x() - 100, at.y() + imgSettings->height()));
        }
        return true;
    }
    const QVariant tag = watched->property("tag");
    if (!tag.isValid() || type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    if (mouse->button() == Qt::LeftButton) {
        ProgramClick(tag.toInt());
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        ProgramOnContextPopup(tag.toInt());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlets::roamdeck
