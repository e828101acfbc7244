/*
 * Tests the Qt-backed shell services: the clipboard, the single-instance lock and its message
 * channel, the tray icon, the hint window's placement and text, file filters, message boxes and
 * the choice dialog. Several of these calls block in a modal dialog. For those, a test first
 * queues a zero-delay timer, then makes the blocking call. The timer fires inside the dialog's own
 * event loop, finds the active modal widget, records what it shows and closes it, which lets the
 * call return with an answer.
 */
#include "shell/PromptMessageBox.h"
#include "shell/QtClipboard.h"
#include "shell/THintPlacement.h"
#include "shell/TQtPrompt.h"
#include "shell/TSingleInstance.h"
#include "shell/TTaskIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

using namespace tavlets::shell;

TEST(QtClipboard, PlainAndRichTextWithTheirFormats) {
    QtClipboard clipboard;
    // The expected € shows that the ANSI bytes are read with the Windows-1252 code page, where
    // 0x80 is the euro sign.
    ASSERT_TRUE(clipboard.SetText("caf\xE9 \x80")); // ANSI: café €
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("café €"));

    const std::string rtf = "{\\rtf1\\ansi\\b bold\\b0}";
    // The RTF bytes and the plain alternative go into one mime data object, so a paste target can
    // take either.
    ASSERT_TRUE(clipboard.SetRichText(rtf, "bold"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The RTF is stored under "text/rtf" byte for byte, without conversion.
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(), rtf);
    EXPECT_EQ(data->text(), QStringLiteral("bold"));
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both instances share a name and a folder, which is what makes them compete for the same
    // lock.
    TSingleInstance first(QStringLiteral("tv02hg01"), folder.path());
    ASSERT_TRUE(first.BecomeFirst());
    QSignalSpy received(&first, &TSingleInstance::CommandLineReceived);

    TSingleInstance second(QStringLiteral("tv02hg01"), folder.path());
    // The first instance holds the lock, so the second learns it is not first and has to hand its
    // command line over instead.
    EXPECT_FALSE(second.BecomeFirst());
    EXPECT_TRUE(second.SendToFirst("/F\n/home/ann/a b.tvx\n"));
    // wait runs the event loop for up to 2000 ms, which lets the first instance accept the
    // connection and read the message.
    ASSERT_TRUE(received.wait(2000));
    // The command line arrives unchanged, line breaks and the space in the path included.
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("/F\n/home/ann/a b.tvx\n"));
}

TEST(SingleInstance, NobodyListeningMeansTheSendFails) {
    QTemporaryDir folder;
    TSingleInstance lone(QStringLiteral("tv02hg01"), folder.path());
    // The second argument is a shorter wait, so a send with no listener fails after 200 rather
    // than the default.
    EXPECT_FALSE(lone.SendToFirst("/SHOW\n", 200));
    // A failed send leaves nothing behind that would stop this instance from taking the lock.
    EXPECT_TRUE(lone.BecomeFirst());
}

TEST(SingleInstance, TheLockFileIsTheUsersAloneWhateverTheUmask) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // With umask 0, any permission bits the code asked for would reach the file unmasked. A mode
    // of 0600 therefore has to come from the code itself. The old mask is restored before the
    // ASSERT, so a failed assertion cannot leave umask 0 in place for later tests.
    const mode_t old = ::umask(0);
    TSingleInstance first(QStringLiteral("tv02hg01"), folder.path());
    const bool became = first.BecomeFirst();
    ::umask(old);
    ASSERT_TRUE(became);
    struct stat st {};
    ASSERT_EQ(
        ::stat(QDir(folder.path()).filePath(QStringLiteral("tv02hg01.lock")).toLocal8Bit(), &st),
        0);
    // Masking with 07777 drops the file-type bits. 0600 means read and write for the owner only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(TaskIcon, PicturesTipAndClicks) {
    TTaskIcon icon;
    icon.SetToolTip(QString(80, QLatin1Char('x')));
    // An 80-character tip is cut to 63 characters.
    EXPECT_EQ(icon.ToolTip().size(), 63);

    const QImage enabled = TTaskIcon::PictureIcon(TrayPicture::Enabled).pixmap(32).toImage();
    const QImage disabled = TTaskIcon::PictureIcon(TrayPicture::Disabled).pixmap(32).toImage();
    const QImage running = TTaskIcon::PictureIcon(TrayPicture::Running).pixmap(32).toImage();
    EXPECT_NE(enabled, disabled);
    EXPECT_NE(enabled, running);
    EXPECT_NE(disabled, running);

    icon.SetPicture(TrayPicture::Running);
    EXPECT_EQ(icon.Picture(), TrayPicture::Running);

    QSignalSpy clicked(&icon, &TTaskIcon::Clicked);
    QSignalSpy right(&icon, &TTaskIcon::RightClicked);
    // Emitting the tray's own activated signal stands in for real clicks. Trigger becomes Clicked,
    // and Context becomes RightClicked, each exactly once.
    emit icon.Tray().activated(QSystemTrayIcon::Trigger);
    emit icon.Tray().activated(QSystemTrayIcon::Context);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(right.count(), 1);
}

TEST(HintWindow, NinePositionsInTheWorkArea) {
    const QRect area(0, 20, 1000, 700);
    const QSize size(254, 39);
    struct Case {
        int position;
        QPoint topLeft;
    };
    // Positions 0 to 8 run row by row over a 3×3 grid. Worked for this area: the centre column is
    // at (1000 − 254) / 2 = 373 and the right column at 746. The middle row is at 20 + (700 − 39)
    // / 2 = 350 with integer division, and the bottom row at 20 + 700 − 39 = 681. Positions 9 and
    // −1 fall back to the top left, like 0.
    const Case cases[] = {
        {0, {0, 20}},    {1, {373, 20}},  {2, {746, 20}}, {3, {0, 350}},
        {4, {373, 350}}, {5, {746, 350}}, {6, {0, 681}},  {7, {373, 681}},
        {8, {746, 681}}, {9, {0, 20}},    {-1, {0, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HintGeometry(area, size, c.position).topLeft(), c.topLeft) << c.position;
    }
}

TEST(HintWindow, TextLosesLeadingControlsAndIsShortenedInStepsOfThree) {
    QFont font;
    font.setPixelSize(10);
    const QFontMetrics metrics(font);
    // The leading CR, LF and tab are removed before anything is measured.
    EXPECT_EQ(HintText(QStringLiteral("\r\n\tHello"), metrics, 200), QStringLiteral("Hello"));
    const QString longText(100, QLatin1Char('w'));
    const QString shown = HintText(longText, metrics, 200);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(shown), 200);
    // Shortening starts at 40 characters and drops three at a time until the text plus "..." fits
    // within 200 pixels. A kept count of 37 gives (40 − 43) % 3 = 0, so the check also holds below
    // 40.
    EXPECT_EQ((shown.size() - 3 - 40) % 3, 0); // 40, 37, 34, ... characters kept
    EXPECT_LT(shown.size(), 43 + 1);
}

TEST(QtPrompt, FileFiltersBecomeQtFilters) {
    // Windows-style filters alternate description and pattern with "|". Qt takes only the
    // descriptions, which carry their patterns in parentheses, separated by ";;".
    EXPECT_EQ(QtFileFilter("Tavlet Files (*.tvx)|*.tvx|All Files (*.*)|*.*"),
              QStringLiteral("Tavlet Files (*.tvx);;All Files (*.*)"));
    // A description without patterns gets them added in parentheses, with ";" turned into spaces.
    EXPECT_EQ(QtFileFilter("Text Files|*.txt;*.csv"), QStringLiteral("Text Files (*.txt *.csv)"));
    EXPECT_EQ(QtFileFilter(""), QString());
}

// The core's message box: what it shows for each set of buttons and icon, and
// the answer for the button clicked or for a box closed without one.
TEST(QtPrompt, MessageBoxShowsTheButtonsAndGivesTheAnswer) {
    using tavlets::PromptAnswer;
    using tavlets::PromptButtons;
    using tavlets::PromptIcon;
    // NoButton marks a case where the box is closed without any button. The timer then rejects the
    // box, as Escape or the title bar would.
    constexpr QMessageBox::StandardButton kClose = QMessageBox::NoButton;
    struct Case {
        PromptButtons buttons;
        PromptIcon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon shownIcon;
        QMessageBox::StandardButton click; // kClose: closed without an answer
        PromptAnswer answer;
    };
    const Case cases[] = {
        {PromptButtons::Ok, PromptIcon::Error, QMessageBox::Ok, QMessageBox::Critical,
         QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::Ok, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Information,
         kClose, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptIcon::Warning, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::OkCancel, PromptIcon::None, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::NoIcon, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::YesNo, PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNo, PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, kClose, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptIcon::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, PromptIcon::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, kClose,
         PromptAnswer::Cancel},
    };
    for (const Case& c : cases) {
        // The trace labels failures from the timer lambda as well, because the lambda runs inside
        // this iteration's call.
        SCOPED_TRACE(testing::Message() << "buttons " << int(c.buttons) << ", click " << c.click);
        QString title, text;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // click is copied into the lambda. ASSERT_NE inside the lambda returns only from the
        // lambda, so the box would stay open if none were found.
        QTimer::singleShot(0, [&, click = c.click] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            shown = box->standardButtons();
            shownIcon = box->icon();
            if (click == kClose) {
                box->reject();
            } else {
                box->button(click)->click();
            }
        });
        // The caller supplies the box, which lets AskInMessageBox be checked on a box the test
        // owns.
        QMessageBox box;
        // The caption arrives as UTF-8 bytes and comes out as "Café". A box closed without a
        // button answers Ok for an Ok box, No for Yes/No, and Cancel for Yes/No/Cancel.
        EXPECT_EQ(AskInMessageBox(box, "Caf\xC3\xA9 caption", "The text", c.buttons, c.icon),
                  c.answer);
        EXPECT_EQ(title, QString::fromUtf8("Café caption"));
        EXPECT_EQ(text, QStringLiteral("The text"));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(shownIcon, c.shownIcon);
    }
}

// The main program's boxes stay in front and keep the caption of the last error.
TEST(QtPrompt, ErrorBoxesStayInFrontAndTheirCaptionIsKept) {
    TQtPrompt prompt;
    bool onTop = false;
    QTimer::singleShot(0, [&onTop] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The stay-on-top flag is read from the open box, so it must already be set before
        // ShowError returns.
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    prompt.ShowError("Save Tavlet File", "The disk is full.");
    EXPECT_TRUE(onTop);
    // The last error's caption stays available after the box has closed.
    EXPECT_EQ(prompt.LastErrorCaption(), "Save Tavlet File");
}

// The duplicate question as a dialog: the message, the options with the preset
// checked, the option picked on OK, and nothing for Cancel.
TEST(QtPrompt, ChooseShowsTheOptionsAndGivesThePickedOne) {
    tavlets::ChoiceQuestion question;
    question.caption = "Duplicate Tavlet Found";
    question.message = "The tavlet, \"sig\", conflicts with an existing tavlet.";
    question.text = "What would you like to do with this tavlet?";
    question.options = {"Import as a duplicate", "Replace existing tavlet", "Ignore this tavlet"};
    question.preset = 0;
    TQtPrompt prompt;

    struct Seen {
        QString caption;
        QStringList labels;
        QStringList options;
        int checked = -1;
    } seen;
    // Each call queues one timer for the next Choose, so it must come before that Choose, which
    // blocks. The timer lists the dialog's labels and radio buttons in child order and records
    // which option is checked. It then checks pick when pick is in range, and accepts or rejects
    // the dialog.
    const auto work = [&seen](int pick, bool ok) {
        QTimer::singleShot(0, [&seen, pick, ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.caption = dialog->windowTitle();
            seen.labels.clear();
            seen.options.clear();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                seen.labels << label->text();
            }
            const QList<QRadioButton*> options = dialog->findChildren<QRadioButton*>();
            for (int i = 0; i < options.size(); ++i) {
                seen.options << options[i]->text();
                if (options[i]->isChecked()) {
                    seen.checked = i;
                }
            }
            if (pick >= 0 && pick < options.size()) {
                options[pick]->setChecked(true);
            }
            ok ? dialog->accept() : dialog->reject();
        });
    };

    work(1, true);
    EXPECT_EQ(prompt.Choose(question), std::optional<int>(1));
    EXPECT_EQ(seen.caption, QStringLiteral("Duplicate Tavlet Found"));
    EXPECT_TRUE(seen.labels.contains(QString::fromStdString(question.message)));
    EXPECT_TRUE(seen.labels.contains(QString::fromStdString(question.text)));
    EXPECT_EQ(seen.options, (QStringList{QStringLiteral("Import as a duplicate"),
                                         QStringLiteral("Replace existing tavlet"),
                                         QStringLiteral("Ignore this tavlet")}));
    // The preset option is the one checked when the dialog opens.
    EXPECT_EQ(seen.checked, 0);

    work(2, true);
    EXPECT_EQ(prompt.Choose(question), std::optional<int>(2));
    work(-1, true);
    // With no pick made, OK answers with the preset.
    EXPECT_EQ(prompt.Choose(question), std::optional<int>(0));
    work(1, false);
    // Cancel gives no answer, even though option 1 was checked.
    EXPECT_EQ(prompt.Choose(question), std::nullopt);
}
