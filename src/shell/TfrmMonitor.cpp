#include "TfrmMonitor.h"

#include "TQtPrompt.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace tavlets::shell {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TfrmMonitor::SetChangeLocation(std::function<std::string()> change) {
    changeLocation_ = std::move(change);
    change_->setEnabled(bool(changeLocation_));
}

QString TfrmMonitor::LocationText() const {
    return location_->text();
}

QString TfrmMonitor::CrashText() {
    return QStringLiteral(
        "When a crash occurs Tavlets offers to send us information about the crash. By sending "
        "this information you can help us improve the quality of Tavlets. The crash information "
        "is collected and sent using the PSS Bug Reporter program.\r\n\r\nClick on this button "
        "to generate a crash to ensure that the crash reporting feature is working properly.");
}

void TfrmMonitor::GenerateCrash() {
    throw EAccessViolation("This is an intentionally generated crash. This is a test.");
}

TMonitorActions TfrmMonitor::Defaults() {
    return {[] {
                return QFileDialog::getSaveFileName(
                           nullptr, QStringLiteral("Save Memory Information"), QString(),
                           QtFileFilter("Text files (*.txt)|*.TXT|All files (*.*)|*.*"))
                    .toStdString();
            },
            [](const QString& caption, const QString& text, bool error) {
                QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, caption,
                                text, QMessageBox::Ok);
                box.exec();
            }};
}

TfrmMonitor::TfrmMonitor(TMonitorInfo info, TMonitorActions actions, QWidget* parent)
    : QDialog(parent), info_(std::move(info)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("frmMonitor"));
    setWindowTitle(QStringLiteral("Tavlets Program Information"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto* program = new QWidget;
    auto* programForm = new QFormLayout(program);
    programForm->addRow(QStringLiteral("Program Name:"), new QLabel(Q(info_.programName)));
    programForm->addRow(QStringLiteral("Program Version:"), new QLabel(Q(info_.programVersion)));
    programForm->addRow(QStringLiteral("Program Path:"), new QLabel(Q(info_.programPath)));
    auto* location = new QHBoxLayout;
    location_ = new QLabel(Q(info_.prefLocation));
    location->addWidget(location_, 1);
    change_ = new QPushButton(QStringLiteral("Chan&ge"));
    change_->setObjectName(QStringLiteral("btnChangeLocation"));
    change_->setEnabled(false);
    connect(change_, &QPushButton::clicked, this, [this] {
        if (changing_ || !changeLocation_) {
            return;
        }
        changing_ = true;
        const std::string now = changeLocation_();
        changing_ = false;
        if (!now.empty()) {
            info_.prefLocation = now;
            location_->setText(Q(now));
        }
    });
    location->addWidget(change_);
    programForm->addRow(QStringLiteral("Preferences Location:"), location);
    // A section heading with a line after it.
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("Computer Information")));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    heading->addWidget(line, 1);
    programForm->addRow(heading);
    programForm->addRow(QStringLiteral("OS Version:"), new QLabel(Q(info_.osVersion)));
    tabs_->addTab(program, QStringLiteral("&Program Information"));

    auto* crash = new QWidget;
    auto* crashForm = new QFormLayout(crash);
    crashForm->addRow(QStringLiteral("Report Number:"),
                      new QLabel(QString::number(info_.reportNumber)));
    crashForm->addRow(QStringLiteral("Crash Report Path:"), new QLabel(Q(info_.crashReportPath)));
    auto* text = new QLabel(CrashText());
    text->setWordWrap(true);
    crashForm->addRow(text);
    auto* generate = new QPushButton(QStringLiteral("Generate Crash"));
    generate->setObjectName(QStringLiteral("btnGenerateCrash"));
    // Enter keeps pressing OK when the focus lands here (as it does when "&Save"
    // hides with its tab): the program ends only on a deliberate click or Space.
    generate->setAutoDefault(false);
    connect(generate, &QPushButton::clicked, this, [] { GenerateCrash(); });
    crashForm->addRow(generate);
    tabs_->addTab(crash, QStringLiteral("&Crash Report"));

    auto* variables = new QWidget;
    auto* variablesLayout = new QVBoxLayout(variables);
    variablesLayout->addWidget(
        new QLabel(QStringLiteral("Choose a Global Memory Structure to Inspect:")));
    sets_ = new QComboBox;
    sets_->addItems({QStringLiteral("Global Variables"), QStringLiteral("Other Flags"),
                     QStringLiteral("Windows Variables"), QStringLiteral("Printers")});
    variablesLayout->addWidget(sets_);
    rows_ = new QTreeWidget;
    rows_->setRootIsDecorated(false);
    variablesLayout->addWidget(rows_);
    connect(sets_, &QComboBox::currentIndexChanged, this, &TfrmMonitor::ShowSet);
    tabs_->addTab(variables, QStringLiteral("&Variables"));

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("&Save"));
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // "&Save" belongs to the "&Variables" tab only.
    save_->setVisible(false);
    // On "&Crash Report" the button is what the tab is for: it takes the focus.
    connect(tabs_, &QTabWidget::currentChanged, this, [this, generate](int index) {
        save_->setVisible(index == 2);
        if (index == 1) {
            generate->setFocus();
        }
    });
    ShowSet(0);
}

void TfrmMonitor::ShowSet(int index) {
    rows_->clear();
    const TMonitorRows* set = index == 0   ? &info_.globalVariables
                              : index == 1 ? &info_.otherFlags
                              : index == 2 ? &info_.windowsVariables
                                           : nullptr;
    if (set) {
        rows_->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
        for (const auto& [field, value] : *set) {
            rows_->addTopLevelItem(new QTreeWidgetItem({Q(field), Q(value)}));
        }
        return;
    }
    rows_->setHeaderLabels({Q(PrintersCaption(info_)), QString()});
    for (const std::string& printer : info_.printers) {
        rows_->addTopLevelItem(new QTreeWidgetItem({Q(printer)}));
    }
}

bool TfrmMonitor::Save() {
    std::string path = actions_.chooseSaveFile ? actions_.chooseSaveFile() : std::string();
    if (path.empty()) {
        return false;
    }
    if (std::filesystem::path(path).extension().empty()) {
        path += ".txt";
    }
    QSaveFile file(Q(path));
    const std::string text = MonitorSaveText(info_);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        if (actions_.showMessage) {
            actions_.showMessage(QStringLiteral("Tavlets Save Memory Information Error"),
                                 QStringLiteral("The file \"%1\" could not be written: %2")
                                     .arg(Q(path), file.errorString()),
                                 true);
        }
        return false;
    }
    return true;
}

QString TfrmMonitor::HelpText() const {
    return QStringLiteral("The ") + windowTitle() +
           QStringLiteral(" window displays operating information and diagnostics that may be "
                          "used \r\nwhen providing technical support for Tavlets.\r\n\r\nYou "
                          "should only access these diagnostics when resolving specific problems "
                          "with Tavlets.");
}

void TfrmMonitor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (actions_.showMessage) {
            actions_.showMessage(QStringLiteral("Tavlets ") + windowTitle(), HelpText(), false);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavlets::shell
