#include "TfrmMonitor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavlets::shell {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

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

TfrmMonitor::TfrmMonitor(TMonitorInfo info, QWidget* parent)
    : QDialog(parent), info_(std::move(info)) {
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
    programForm->addRow(QStringLiteral("Preferences Location:"), new QLabel(Q(info_.prefLocation)));
    programForm->addRow(new QLabel(QStringLiteral("Computer Information")));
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
    save_->setEnabled(false); // saving to a text file is not offered yet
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
    const int count = int(info_.printers.size());
    rows_->setHeaderLabels(
        {QStringLiteral("Printers (%1 of %2):").arg(count > 0 ? 1 : 0).arg(count), QString()});
    for (const std::string& printer : info_.printers) {
        rows_->addTopLevelItem(new QTreeWidgetItem({Q(printer)}));
    }
}

} // namespace tavlets::shell
