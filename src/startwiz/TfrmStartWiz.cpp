#include "TfrmStartWiz.h"

#include "TPrefixEdit.h"
#include "TStepList.h"

#include "common/TCodePage.h"
#include "config/SettingsCatalogue.h"
#include "config/TConfigManager.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlets::startwiz {

namespace {

const char* const kCaptions[TfrmStartWiz::PageCount] = {"Welcome", "Tavlet Options", "Hint Window",
                                                        "Save Settings"};

const char* const kPositionNames[9] = {"Top left",    "Top centre",    "Top right",
                                       "Centre left", "Centre",        "Centre right",
                                       "Bottom left", "Bottom centre", "Bottom right"};

const QString kNext = QStringLiteral("&Next >");
const QString kFinish = QStringLiteral("Finish");

// One button per grid place, numbered as "Hint Position" counts them.
constexpr int kPositions = 9;

} // namespace

TfrmStartWiz::TfrmStartWiz(config::TConfigManager& config, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), config_(config), prompt_(prompt) {
    setObjectName(QStringLiteral("frmStartWiz"));
    setWindowTitle(QStringLiteral("Quick Setup Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Drawing scales: the whole-number part of pixels per inch over 96 (the
    // bullets of the step list); sizes scale with the exact ratio.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    sx_ = std::max(1, int(dpiX) / 96);
    sy_ = std::max(1, int(dpiY) / 96);
    fx_ = std::max(1.0, dpiX / 96.0);
    fy_ = std::max(1.0, dpiY / 96.0);

    // Left: the step list in the lower part of a panel.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlSteps"));
    panel->setFixedWidth(int(std::lround(149 * fx_)));
    panel->setAutoFillBackground(true);
    steps_ = new TStepList(panel);
    steps_->SetScale(sx_, sy_);
    steps_->setFixedHeight(int(std::lround(380 * fy_)));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addStretch(1);
    panelLayout->addWidget(steps_);

    // Right: the pages, with no tabs of their own.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pgcWizard"));
    pages_->addWidget(WelcomePage());
    pages_->addWidget(OptionsPage());
    pages_->addWidget(HintPage());
    pages_->addWidget(SavePage());

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(panel);
    middle->addWidget(pages_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    QWidget* bar = ButtonBar();
    layout->addWidget(bar);

    // The keyboard goes round in the order the window shows things.
    QWidget* order[] = {steps_,       prefixKeys_, prefix_,   suffixKeys_,
                        punctuation_, retype_,     noRemove_, showHints_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }
    QWidget* last = showHints_;
    for (QAbstractButton* position : positions_->buttons()) {
        setTabOrder(last, position);
        last = position;
    }
    setTabOrder(last, dontShow_);
    setTabOrder(dontShow_, back_);
    setTabOrder(back_, next_);
    setTabOrder(next_, cancel_);

    // The designed size, taller where a page's wrapped texts need more room
    // in this font than they had in the original one.
    QSize size(int(std::lround(694 * fx_)), int(std::lround(472 * fy_)));
    const int pageWidth = size.width() - panel->width();
    int pageHeight = 0;
    for (int page = 0; page < pages_->count(); ++page) {
        // Measured in the fonts and margins the style gives them.
        pages_->widget(page)->ensurePolished();
        const QLayout* pageLayout = pages_->widget(page)->layout();
        pageHeight = std::max(pageHeight, pageLayout->hasHeightForWidth()
                                              ? pageLayout->totalHeightForWidth(pageWidth)
                                              : pageLayout->totalSizeHint().height());
    }
    size.setHeight(std::max(size.height(),
                            pageHeight + bar->sizeHint().expandedTo(bar->minimumSize()).height()));
    setFixedSize(size.expandedTo(minimumSizeHint()));

    connect(prefixKeys_, &QRadioButton::toggled, this, &TfrmStartWiz::ActivationClicked);
    connect(suffixKeys_, &QRadioButton::toggled, this, &TfrmStartWiz::ActivationClicked);
    connect(showHints_, &QCheckBox::toggled, this, &TfrmStartWiz::HintClicked);
    LoadControls();

    for (const char* caption : kCaptions) {
        steps_->addItem(QString::fromLatin1(caption));
    }
    connect(steps_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != Page()) {
            ShowPage(row);
        }
    });
    ShowPage(0);
    steps_->setFocus();
}

QLabel* TfrmStartWiz::Heading(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* TfrmStartWiz::Text(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* TfrmStartWiz::WelcomePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsWelcome"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(QStringLiteral("Welcome to Tavlets")));
    layout->addWidget(Text(QStringLiteral(
        "Tavlets allows you to type an abbreviation, the tavlet, and have it type out expanded "
        "text. The expanded text can be anything. For example, it may be a long word with "
        "difficult spelling, your email signature or something longer such as a form letter or "
        "response.\n\n"
        "This wizard will guide you through setting up Tavlets for the first time. Don't worry "
        "if you are unsure about what to choose. You may change these settings at any time by "
        "clicking Options, Preferences from within Tavlets.\n\n\n"
        "At any time you may click on the links to the left to skip to a specific step.\n\n"
        "Click 'Next' to continue")));
    layout->addStretch(1);
    return page;
}

QWidget* TfrmStartWiz::OptionsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsOptions"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(QStringLiteral("Tavlet Options")));
    layout->addWidget(Text(QStringLiteral(
        "As you type, Tavlets needs to determine whether what was entered is a tavlet "
        "abbreviation that needs to be expanded or if it is text that should be left alone.\n\n"
        "Tavlets has two methods to make this decision. You may choose to type certain keys in "
        "front of each tavlet. This is the Prefix method. Or you may decide that you want the "
        "expansion to occur after you type the tavlet followed by a space or some other "
        "punctuation character. This is the Suffix method.\n\n"
        "Either method is fine. Which you choose will depend on how you use Tavlets. Remember, "
        "you may change your selection at any time.")));

    auto* activation = new QButtonGroup(page);
    prefixKeys_ = new QRadioButton(QStringLiteral("Use Prefix Keys"));
    prefixKeys_->setObjectName(QStringLiteral("rbtPrefix"));
    suffixKeys_ = new QRadioButton(QStringLiteral("Use Suffix Keys"));
    suffixKeys_->setObjectName(QStringLiteral("rbtSuffix"));
    activation->addButton(prefixKeys_);
    activation->addButton(suffixKeys_);

    const int indent = int(std::lround(20 * fx_));
    auto* indented = [&] {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(indent, 0, 0, 0);
        return box;
    }();
    layout->addWidget(prefixKeys_);
    indented->addWidget(Text(QStringLiteral(
        "With this option selected, the sequence below must be typed before the tavlet "
        "activation. Enter up to two Prefix characters. If you leave the prefix blank you must "
        "choose your tavlet activations carefully to be sure they do not conflict with normal "
        "typing.")));
    auto* prefixRow = new QHBoxLayout;
    prefixLabel_ = new QLabel(QStringLiteral("Prefix:"));
    prefix_ = new TPrefixEdit;
    prefix_->setMaxLength(2);
    prefix_->setFixedWidth(int(std::lround(40 * fx_)));
    prefixLabel_->setBuddy(prefix_);
    prefixRow->addWidget(prefixLabel_);
    prefixRow->addWidget(prefix_);
    prefixRow->addStretch(1);
    indented->addLayout(prefixRow);
    layout->addLayout(indented);

    layout->addWidget(suffixKeys_);
    auto* suffixText = new QVBoxLayout;
    suffixText->setContentsMargins(indent, 0, 0, 0);
    suffixText->setSpacing(0);
    // One sentence, written as two lines for a narrower font: it flows as one
    // here.
    suffixText->addWidget(Text(QStringLiteral(
        "With this option, you first type the tavlet activation and then type an end character "
        "to activate the macro (i.e. a space or the enter key)")));
    punctuation_ = new QCheckBox(QStringLiteral("Use punctuation characters (i.e. . , ? !)"));
    punctuation_->setObjectName(QStringLiteral("chkPunctuation"));
    retype_ = new QCheckBox(
        QStringLiteral("Retype the suffix character after the macro has played back"));
    retype_->setObjectName(QStringLiteral("chkRetype"));
    suffixText->addWidget(punctuation_);
    suffixText->addWidget(retype_);
    layout->addLayout(suffixText);

    layout->addWidget(Heading(QStringLiteral("Additional Options")));
    noRemove_ = new QCheckBox(QStringLiteral("Do not remove the tavlet keystrokes"));
    noRemove_->setObjectName(QStringLiteral("chkNoRemove"));
    layout->addWidget(noRemove_);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmStartWiz::HintPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsHint"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(QStringLiteral("Hint Window")));
    layout->addWidget(Text(QStringLiteral(
        "When typing a tavlet with Hints enabled, the tavlet and the first part of the "
        "replacement text are displayed in a hint box. This indicates that a tavlet will play "
        "back if the suffix key is pressed next. It also helps distinguish between similarly "
        "named tavlets so that the substitution may be seen before it is actually made.")));

    // A hint as the program shows it: the tavlet over the start of its text.
    auto* picture = new QFrame;
    picture->setObjectName(QStringLiteral("imgHint"));
    picture->setFrameShape(QFrame::Box);
    picture->setPalette(QToolTip::palette());
    picture->setAutoFillBackground(true);
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(4, 2, 4, 2);
    pictureLayout->setSpacing(0);
    auto* name = new QLabel(QStringLiteral("sig"));
    name->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    name->setAlignment(Qt::AlignCenter);
    auto* start = new QLabel(QStringLiteral("Best regards, Ann Exa..."));
    QFont bold = start->font();
    bold.setBold(true);
    start->setFont(bold);
    start->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(name);
    pictureLayout->addWidget(start);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addStretch(1);
    pictureRow->addWidget(picture);
    pictureRow->addStretch(1);
    layout->addLayout(pictureRow);

    layout->addWidget(Text(QStringLiteral(
        "Choose whether or not to show hints and the area of the screen where the hint should "
        "appear. The hint will appear in one of the corners or midpoints or in the center of the "
        "screen, depending on the location selected.\n\n"
        "Hints are only available if the Use Suffix Keys option is selected.")));

    auto* row = new QHBoxLayout;
    showHints_ = new QCheckBox(QStringLiteral("&Show Hints when using Suffix keys"));
    showHints_->setObjectName(QStringLiteral("chkShowHints"));
    row->addWidget(showHints_, 0, Qt::AlignTop);
    auto* grid = new QGroupBox(QStringLiteral("Position on Screen"));
    grid->setObjectName(QStringLiteral("grpPosition"));
    auto* gridLayout = new QGridLayout(grid);
    positions_ = new QButtonGroup(page);
    for (int n = 0; n < kPositions; ++n) {
        auto* position = new QRadioButton;
        position->setObjectName(QStringLiteral("rbtPosition%1").arg(n));
        position->setAccessibleName(QString::fromLatin1(kPositionNames[n]));
        position->setToolTip(QString::fromLatin1(kPositionNames[n]));
        positions_->addButton(position, n);
        gridLayout->addWidget(position, n / 3, n % 3, Qt::AlignCenter);
    }
    row->addWidget(grid);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmStartWiz::SavePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSave"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(QStringLiteral("Thank you for configuring Tavlets")));
    layout->addWidget(Text(QStringLiteral(
        "Tavlets contains many more options that you may use to adjust its functionality.  With "
        "Tavlets running click Options, Preferences to see all available options.\n\n\n"
        "Please click 'Finish' to save your settings.")));
    layout->addStretch(1);
    return page;
}

QWidget* TfrmStartWiz::ButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setMinimumHeight(int(std::lround(36 * fy_)));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    dontShow_ = new QCheckBox(QStringLiteral("Don't show this wizard again"), bar);
    dontShow_->setObjectName(QStringLiteral("chkDontShow"));
    dontShow_->setChecked(true);
    back_ = new QPushButton(QStringLiteral("< &Back"), bar);
    back_->setObjectName(QStringLiteral("btnBack"));
    back_->setEnabled(false);
    next_ = new QPushButton(kNext, bar);
    next_->setObjectName(QStringLiteral("btnNext"));
    next_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), bar);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(dontShow_);
    layout->addStretch(1);
    layout->addWidget(back_);
    layout->addWidget(next_);
    layout->addWidget(cancel_);
    connect(back_, &QPushButton::clicked, this, [this] { ShowPage(Page() - 1); });
    connect(next_, &QPushButton::clicked, this, &TfrmStartWiz::Next);
    connect(cancel_, &QPushButton::clicked, this, &TfrmStartWiz::reject);
    return bar;
}

void TfrmStartWiz::LoadControls() {
    const config::TConfigManager& c = config_;
    if (c.Boolean("Use Suffix")) {
        suffixKeys_->setChecked(true);
    } else {
        prefixKeys_->setChecked(true);
    }
    prefix_->SetRefused(c.SeparatorSet());
    prefix_->setText(QString::fromStdString(AnsiCodePage().ToUtf8(c.Text("Prefix"))));
    punctuation_->setChecked(c.Boolean("Punctuation"));
    retype_->setChecked(c.Boolean("Retype"));
    noRemove_->setChecked(c.Boolean("No Remove"));
    showHints_->setChecked(c.Boolean("Use Hint"));
    // A stored place outside the grid checks none of its buttons.
    if (QAbstractButton* position = positions_->button(c.Integer("Hint Position"))) {
        position->setChecked(true);
    }
    // The enabled states follow the loaded values, also where a box kept its
    // state and so reported no change.
    ActivationClicked();
    HintClicked();
}

void TfrmStartWiz::ActivationClicked() {
    const bool prefix = prefixKeys_->isChecked();
    const bool suffix = suffixKeys_->isChecked();
    prefix_->setEnabled(prefix);
    punctuation_->setEnabled(suffix);
    retype_->setEnabled(suffix);
}

void TfrmStartWiz::HintClicked() {
    const bool shown = showHints_->isChecked();
    for (QAbstractButton* position : positions_->buttons()) {
        position->setEnabled(shown);
    }
}

int TfrmStartWiz::Page() const {
    return pages_->currentIndex();
}

void TfrmStartWiz::ShowPage(int page) {
    if (page < 0 || page >= PageCount) {
        return;
    }
    pages_->setCurrentIndex(page);
    back_->setEnabled(page != 0);
    next_->setText(page == PageCount - 1 ? kFinish : kNext);
    const QSignalBlocker quiet(steps_);
    steps_->setCurrentRow(page);
}

void TfrmStartWiz::Next() {
    if (Page() < PageCount - 1) {
        ShowPage(Page() + 1);
    } else {
        Finish();
    }
}

void TfrmStartWiz::SetButtonsEnabled(bool enabled) {
    back_->setEnabled(enabled && Page() != 0);
    next_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
}

void TfrmStartWiz::Finish() {
    SetButtonsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    config::TConfigManager& c = config_;
    const bool suffix = suffixKeys_->isChecked();
    c.SetBoolean("Use Suffix", suffix);
    if (suffix) {
        c.SetBoolean("Solitary Usage", true);
    }
    c.SetText("Prefix",
              AnsiCodePage().FromUtf8(prefix_->text().left(2).toStdString()).substr(0, 2));
    c.SetBoolean("Punctuation", punctuation_->isChecked());
    c.SetBoolean("Retype", retype_->isChecked());
    c.SetBoolean("No Remove", noRemove_->isChecked());
    c.SetBoolean("Use Hint", showHints_->isChecked());
    c.SetBoolean("First Time", !dontShow_->isChecked());
    const int position = positions_->checkedId();
    c.SetInteger("Hint Position", position >= 0 && position < 8 ? position : 8);
    {
        // The user's own choice: it may replace a damaged preference file.
        const config::TConfigManager::UserChange change(c);
        c.SaveSettings(config::grp::All);
    }
    QApplication::restoreOverrideCursor();
    SetButtonsEnabled(true);
    accept();
}

void TfrmStartWiz::reject() {
    if (prompt_.Ask("Confirm Cancel", "Are you sure you want to cancel the wizard?",
                    PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes) {
        return;
    }
    config_.SetBoolean("First Time", !dontShow_->isChecked());
    {
        const config::TConfigManager::UserChange change(config_);
        config_.SaveSettings(config::grp::Startup);
        config_.SaveSettings(config::grp::Root);
    }
    QDialog::reject();
}

} // namespace tavlets::startwiz
