// The pages Playback (General, Hint, Delays) and Startup.

#include "TfrmPrefs.h"

#include "DialogSupport.h"
#include "TCharFilter.h"

#include "common/TCodePage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavlets::ui {

namespace {

// Accepts only '0' to '9': isDigit alone would also pass digits from other scripts, and the check
// below code point 128 removes those.
bool DigitOnly(QChar c) {
    return c.isDigit() && c.unicode() < 128;
}

// Fixed-width box for a delay value; with digitsOnly set it refuses all but ASCII digits, and the
// filter is parented to the box so it is deleted with it.
QLineEdit* NumberBox(QWidget* parent, bool digitsOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(60);
    if (digitsOnly) {
        edit->setValidator(new TCharFilter(DigitOnly, edit));
    }
    return edit;
}

// "Wait" box "text" in one row.
QHBoxLayout* WaitRow(QWidget* parent, QLineEdit* edit, const QString& text, int indent = 0) {
    // indent defaults to 0, and every call in this file leaves it there; the trailing stretch
    // keeps the label, the box and the unit text packed to the left.
    auto* row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(new QLabel(QStringLiteral("Wait"), parent));
    row->addWidget(edit);
    row->addWidget(new QLabel(text, parent));
    row->addStretch(1);
    return row;
}

} // namespace

QWidget* TfrmPrefs::BuildPlaybackPage() {
    // The Playback page has three tabs and keeps its tab widget in a member, like the File System
    // page.
    tabPlayback = new QTabWidget(nbkMain);
    tabPlayback->addTab(BuildGeneralTab(), QStringLiteral("General"));
    tabPlayback->addTab(BuildHintTab(), QStringLiteral("Hint"));
    tabPlayback->addTab(BuildDelaysTab(), QStringLiteral("Delays"));
    return tabPlayback;
}

QWidget* TfrmPrefs::BuildGeneralTab() {
    auto* tab = new QWidget;
    const TPrefsHeading global =
        MakeHeading(QStringLiteral("Global Options - Applies to all Tavlets"), tab);
    rbPrefix = new QRadioButton(QStringLiteral("Use &Prefix Keys"), tab);
    rbSuffix = new QRadioButton(QStringLiteral("Use &Suffix Keys"), tab);
    // No ids are given here, so Qt assigns these two buttons negative ids of its own.
    auto* mode = new QButtonGroup(tab);
    mode->addButton(rbPrefix);
    mode->addButton(rbSuffix);
    lblPrefix = new QLabel(QStringLiteral("Prefix Keys"), tab);
    edtPrefix = new QLineEdit(tab);
    edtPrefix->setObjectName(QStringLiteral("edtPrefix"));
    // At most two prefix characters.
    edtPrefix->setMaxLength(2);
    edtPrefix->setFixedWidth(40);
    // Neither a space nor a separator of solitary usage can start a tavlet.
    edtPrefix->setValidator(new TCharFilter(
        [this](QChar c) {
            if (c == QLatin1Char(' ')) {
                return false;
            }
            // Each character is converted to its ANSI code page byte: a character with no byte
            // there is accepted, and one whose byte is in the separator set is refused. Example:
            // if the set holds the byte for '.', typing '.' is rejected.
            const auto byte = AnsiCodePage().FromUnicode(c.unicode());
            return !byte || !ctx_.Config.SeparatorSet().test(*byte);
        },
        edtPrefix));
    chkPunctuation = new QCheckBox(QStringLiteral("&Use Punctuation Characters"), tab);
    edtPunctuation = new QLineEdit(tab);
    chkRetype = new QCheckBox(QStringLiteral("Ret&ype Suffix Key"), tab);
    chkSolitary = new QCheckBox(QStringLiteral("Solitary &Usage"), tab);
    lblSeparators = new QLabel(QStringLiteral("Solitary Usage Separator Characters:"), tab);
    edtSeparators = new QLineEdit(tab);
    // Column 0 holds the options and column 1 their values, so the prefix box sits beside Use
    // Prefix Keys and the separators box beside its label.
    auto* grid = new QGridLayout;
    grid->addWidget(rbPrefix, 0, 0);
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(lblPrefix);
    prefixRow->addWidget(edtPrefix);
    prefixRow->addStretch(1);
    grid->addLayout(prefixRow, 0, 1);
    grid->addWidget(rbSuffix, 1, 0);
    grid->addWidget(chkPunctuation, 2, 0);
    grid->addWidget(edtPunctuation, 2, 1);
    grid->addWidget(chkRetype, 3, 0);
    grid->addWidget(chkSolitary, 4, 0);
    grid->addWidget(lblSeparators, 5, 0);
    grid->addWidget(edtSeparators, 5, 1);

    const TPrefsHeading initial =
        MakeHeading(QStringLiteral("Initial Default Values for new Tavlets"), tab);
    // The ids below are i + 1, so the three choices are 1, 2 and 3 and id 0 never occurs;
    // checkedId gives -1 when none is checked.
    const char* const cases[] = {"&Match Uppercase First Character Between Tavlet and Text",
                                 "Require E&xact Upper/Lowercase Match on Tavlet", "&None"};
    auto* caseGroup = new QButtonGroup(tab);
    caseGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        rbCase[std::size_t(i)] = new QRadioButton(QString::fromUtf8(cases[i]), tab);
        caseGroup->addButton(rbCase[std::size_t(i)], i + 1);
    }
    chkNoLowercase = new QCheckBox(QStringLiteral("Do not lowercase the first letter"), tab);
    chkNoRemove = new QCheckBox(QStringLiteral("&Do Not Remove Keystrokes Typed"), tab);
    const TPrefsHeading other = MakeHeading(QStringLiteral("Other"), tab);
    chkCapsOff = new QCheckBox(QStringLiteral("&Treat CAPS Lock as Off"), tab);
    cbxExecution = new QComboBox(tab);
    // Index 0 uses the clipboard for all, 1 the keyboard for all, 2 each tavlet's own setting.
    cbxExecution->addItems({QStringLiteral("Use Clipboard for all"),
                            QStringLiteral("Use Keyboard for all"),
                            QStringLiteral("Use Individual settings")});
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(chkCapsOff);
    otherRow->addStretch(1);
    otherRow->addWidget(new QLabel(QStringLiteral("Execution:"), tab));
    otherRow->addWidget(cbxExecution);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(global.Box);
    layout->addLayout(grid);
    layout->addWidget(initial.Box);
    layout->addWidget(rbCase[0]);
    // The case buttons are added one by one rather than in a loop so the lowercase option can sit
    // indented under the first of them.
    auto* lowercaseRow = new QHBoxLayout;
    lowercaseRow->addSpacing(20);
    lowercaseRow->addWidget(chkNoLowercase);
    layout->addLayout(lowercaseRow);
    layout->addWidget(rbCase[1]);
    layout->addWidget(rbCase[2]);
    layout->addWidget(chkNoRemove);
    layout->addWidget(other.Box);
    layout->addLayout(otherRow);
    layout->addStretch(1);
    return tab;
}

QWidget* TfrmPrefs::BuildHintTab() {
    auto* tab = new QWidget;
    chkUseHint = new QCheckBox(QStringLiteral("&Show Hints when using Suffix keys"), tab);
    const TPrefsHeading position = MakeHeading(QStringLiteral("Position on Screen"), tab);
    auto* group = new QButtonGroup(tab);
    auto* grid = new QGridLayout;
    const char* const names[] = {"Top Left",    "Top Center",    "Top Right",
                                 "Center Left", "Center",        "Center Right",
                                 "Bottom Left", "Bottom Center", "Bottom Right"};
    // Row i / 3 and column i % 3 lay the nine buttons out like the screen they stand for: i = 5
    // gives row 1, column 2, "Center Right"; each button's id equals i.
    for (int i = 0; i < 9; ++i) {
        auto* button = new QRadioButton(tab);
        // The buttons have no text, so the position name goes into the tooltip and the accessible
        // name instead.
        button->setToolTip(QString::fromUtf8(names[i]));
        button->setAccessibleName(QString::fromUtf8(names[i]));
        rbHintPosition[std::size_t(i)] = button;
        group->addButton(button, i);
        grid->addWidget(button, i / 3, i % 3, Qt::AlignCenter);
    }
    auto* screen = new QFrame(tab);
    screen->setFrameShape(QFrame::Box);
    screen->setLayout(grid);
    // A fixed 180 by 120 boxed frame with a button centred in each cell, drawn as a small screen.
    screen->setFixedSize(180, 120);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(chkUseHint);
    layout->addWidget(position.Box);
    layout->addWidget(screen, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return tab;
}

QWidget* TfrmPrefs::BuildDelaysTab() {
    auto* tab = new QWidget;
    auto* method = new QButtonGroup(tab);
    rbTextMethod[0] = new QRadioButton(QStringLiteral("No delay between keystrokes"), tab);
    rbTextMethod[1] = new QRadioButton(QStringLiteral("All tavlets use "), tab);
    rbTextMethod[2] = new QRadioButton(QStringLiteral("Use individual settings"), tab);
    // Ids 0 to 2 follow the order of the three options.
    for (int i = 0; i < 3; ++i) {
        method->addButton(rbTextMethod[std::size_t(i)], i);
    }
    // Only the per-keystroke delay refuses non-digits; the clipboard and backspace boxes take any
    // text.
    edtTextDelay = NumberBox(tab, true);
    auto* allRow = new QHBoxLayout;
    allRow->addWidget(rbTextMethod[1]);
    allRow->addWidget(edtTextDelay);
    allRow->addWidget(new QLabel(QStringLiteral("microseconds"), tab));
    allRow->addStretch(1);
    chkDelayAfterKeyUp = new QCheckBox(QStringLiteral("Delay after keystroke down"), tab);
    chkHighSpeedTimer = new QCheckBox(QStringLiteral("Use high speed timer for delays"), tab);
    edtClipboardDelay = NumberBox(tab, false);
    const TPrefsHeading backspace = MakeHeading(QStringLiteral("Backspace Delays"), tab);
    edtBeforeBackspace = NumberBox(tab, false);
    edtBetweenBackspace = NumberBox(tab, false);
    edtAfterBackspace = NumberBox(tab, false);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(rbTextMethod[0]);
    layout->addLayout(allRow);
    layout->addWidget(rbTextMethod[2]);
    layout->addWidget(chkDelayAfterKeyUp);
    layout->addWidget(chkHighSpeedTimer);
    // The clipboard delay is in milliseconds, while the keystroke and backspace delays are in
    // microseconds.
    layout->addLayout(
        WaitRow(tab, edtClipboardDelay, QStringLiteral("milliseconds between clipboard commands")));
    layout->addWidget(backspace.Box);
    layout->addLayout(
        WaitRow(tab, edtBeforeBackspace, QStringLiteral("microseconds before sending backspaces")));
    layout->addLayout(
        WaitRow(tab, edtBetweenBackspace, QStringLiteral("microseconds between backspaces")));
    layout->addLayout(
        WaitRow(tab, edtAfterBackspace, QStringLiteral("microseconds after sending backspaces")));
    layout->addStretch(1);
    return tab;
}

QWidget* TfrmPrefs::BuildStartupPage() {
    auto* tab = new QWidget;
    const TPrefsHeading program = MakeHeading(QStringLiteral("Program Startup"), tab);
    chkShowEditor = new QCheckBox(QStringLiteral("&Show Editor on Startup"), tab);
    // This heading is kept in a member, so it can be reached after the page is built.
    hdgWindowsStartup = MakeHeading(QStringLiteral("Desktop Startup"), tab);
    chkRunAtStartup = new QCheckBox(QStringLiteral("Run when I log in to the desktop"), tab);
    chkRunAtStartup->setToolTip(
        QStringLiteral("Starts Tavlets when you log in to the desktop (an autostart entry)."));
    chkStartDelay = new QCheckBox(QStringLiteral("Wait for"), tab);
    edtStartDelay = new QLineEdit(tab);
    // At most three characters.
    edtStartDelay->setMaxLength(3);
    edtStartDelay->setFixedWidth(40);
    // Punctuation and the space below the digits are refused; letters are let
    // through and read as 0.
    edtStartDelay->setValidator(new TCharFilter(
        [](QChar c) { return c.isDigit() || c < QLatin1Char(' ') || c > QLatin1Char('9'); },
        edtStartDelay));
    lblSeconds = new QLabel(QStringLiteral("seconds before initializing the program"), tab);
    lblParameters = new QLabel(QStringLiteral("&Command Line Parameters"), tab);
    edtParameters = new QLineEdit(tab);
    // The buddy makes the &C mnemonic in the label move focus to the parameters box.
    lblParameters->setBuddy(edtParameters);
    auto* delayRow = new QHBoxLayout;
    delayRow->addSpacing(20);
    delayRow->addWidget(chkStartDelay);
    delayRow->addWidget(edtStartDelay);
    delayRow->addWidget(lblSeconds);
    delayRow->addStretch(1);
    auto* parametersRow = new QHBoxLayout;
    parametersRow->addSpacing(20);
    parametersRow->addWidget(lblParameters);
    parametersRow->addWidget(edtParameters, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(program.Box);
    layout->addWidget(chkShowEditor);
    layout->addWidget(hdgWindowsStartup.Box);
    layout->addWidget(chkRunAtStartup);
    layout->addLayout(delayRow);
    layout->addLayout(parametersRow);
    layout->addStretch(1);
    // Built inline rather than through a helper, with the same result: a tab widget under nbkMain
    // whose only tab is this page.
    auto* tabs = new QTabWidget(nbkMain);
    tabs->addTab(tab, QStringLiteral("Startup"));
    return tabs;
}

} // namespace tavlets::ui
