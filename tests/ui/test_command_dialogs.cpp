// The editor's command dialogs: the text or data each hands back, its
// refusals and the states of its controls.

#include "TfrmAltKey.h"
#include "TfrmDateTime.h"
#include "TfrmDelay.h"
#include "TfrmSymbols.h"
#include "TfrmWait.h"
#include "engine/DateTimeFields.h"
#include "platform/fake/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::ui;

namespace {

const std::string kSoh = "\x01";

// ---- Date/Time ----

TEST(DateTimeCommand, Results) {
    const auto date = [](int row, bool noZeros, const char* days, bool future) {
        TDateTimeChoice c;
        c.dateRow = row;
        c.noLeadingZeros = noZeros;
        c.days = days;
        c.future = future;
        return c;
    };
    const auto time = [](int row, bool noZeros) {
        TDateTimeChoice c;
        c.kind = TDateTimeKind::Time;
        c.timeRow = row;
        c.noLeadingZeros = noZeros;
        return c;
    };
    const auto custom = [](TCustomWhen when) {
        TDateTimeChoice c;
        c.kind = TDateTimeKind::Custom;
        c.format = "dd/mm/yyyy";
        c.when = when;
        c.specificDate = "3/19/2026";
        c.specificTime = "3:04:23 PM";
        return c;
    };
    TDateTimeChoice adjust = custom(TCustomWhen::Adjust);
    adjust.adjust = {"0", "2", "0", "0"};
    adjust.adjustFuture = {false, true, false, false};
    TDateTimeChoice minutes = custom(TCustomWhen::Adjust);
    minutes.adjust = {"0", "0", "0", "15"};
    minutes.adjustFuture = {false, false, false, true};
    TDateTimeChoice large = custom(TCustomWhen::Adjust);
    large.adjust = {"99999", "0", "123", "0"};

    const std::string head = "<DT:dd/mm/yyyy" + kSoh + "F:00:";
    const std::pair<TDateTimeChoice, std::string> cases[] = {
        {TDateTimeChoice{}, "<MM/DD/YY{NF000}>"},
        {date(11, false, "7", false), "<DD.MM.YYYY{YP007}>"},
        {date(11, false, "007", false), "<DD.MM.YYYY{YP007}>"},
        {date(54, true, "999", true), "<DDMMMYYYY{NF999}>"},
        {date(49, true, "0", true), "<Day of Week 3{NF000}>"},
        {time(4, true), "<hh:mm:ss{N}>"},
        {time(1, false), "<hh.mm{Y}>"},
        {time(25, true), "<hh,mma{N}>"},
        {custom(TCustomWhen::Current), head + "1:>"},
        {custom(TCustomWhen::Specific), head + "2:3/19/2026" + kSoh + "3:04:23 PM>"},
        {adjust, head + "3:{P00000}{F00002}{P00000}{P00000}>"},
        {minutes, head + "3:{P00000}{P00000}{P00000}{F00015}>"},
        {large, head + "3:{P99999}{P00000}{P00123}{P00000}>"},
    };
    for (const auto& [choice, expected] : cases) {
        const auto check = DateTimeCommand(choice);
        ASSERT_TRUE(check.Ok()) << expected << ": " << check.message;
        EXPECT_EQ(*check.value, expected);
    }
}

TEST(DateTimeCommand, TheCommandsExpandAsTheEngineReadsThem) {
    TDateTimeChoice c;
    c.dateRow = 11;
    c.noLeadingZeros = false;
    c.days = "7";
    c.future = false;
    const TDateTime now = EncodeDate(2024, 3, 12) + EncodeTime(15, 4, 23, 0);
    const engine::TFormatSettings fs;
    EXPECT_EQ(engine::ExpandDateTimeFields(*DateTimeCommand(c).value, now, fs), "05.03.2024");

    TDateTimeChoice m;
    m.kind = TDateTimeKind::Custom;
    m.format = "yyyy-mm-dd hh:nn";
    m.when = TCustomWhen::Adjust;
    m.adjust = {"1", "0", "0", "15"};
    m.adjustFuture = {true, false, false, true};
    EXPECT_EQ(engine::ExpandDateTimeFields(*DateTimeCommand(m).value, now, fs), "2024-03-13 15:19");
}

TEST(DateTimeCommand, Refusals) {
    TDateTimeChoice blankDays;
    blankDays.days = "";
    TDateTimeChoice blankFormat;
    blankFormat.kind = TDateTimeKind::Custom;
    blankFormat.format = "  ";
    struct Case {
        TDateTimeChoice choice;
        std::string message;
        int box;
    };
    std::vector<Case> cases = {
        {blankDays, "YOu must specify a day adjustment.", dtbDays},
        {blankFormat, "You must specify a format.", dtbFormat},
    };
    const char* const messages[] = {
        "You must specify a day adjustment.", "You must specify a month adjustment.",
        "You must specify an hour adjustment.", "You must specify a minute adjustment."};
    for (int part = 0; part < apCount; ++part) {
        TDateTimeChoice c;
        c.kind = TDateTimeKind::Custom;
        c.format = "hh";
        c.when = TCustomWhen::Adjust;
        c.adjust[part] = "";
        if (part < apMinutes) {
            c.adjust[apMinutes] = ""; // checked in order: the earlier box is named
        }
        cases.push_back({c, messages[part], dtbAdjust0 + part});
    }
    // A blank adjustment does not matter unless Adjust is chosen.
    TDateTimeChoice current = cases.back().choice;
    current.when = TCustomWhen::Current;
    EXPECT_TRUE(DateTimeCommand(current).Ok());

    for (const Case& c : cases) {
        const auto check = DateTimeCommand(c.choice);
        EXPECT_FALSE(check.Ok());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.box) << c.message;
    }
}

TEST(DateTimeRows, NamesPaddedAndExamples) {
    const auto dates = DateRows(26);
    ASSERT_EQ(dates.size(), 55u);
    EXPECT_EQ(dates[0], "MM/DD/YY        03/19/26");
    EXPECT_EQ(dates[25], "DD Mmmmm YYYY   19 March 2026");
    EXPECT_EQ(dates[49], "Day of Week 3   Monday");
    EXPECT_EQ(dates[54], "DDMMMYYYY       19MAR2026");
    EXPECT_EQ(DateRows(7)[3], "MM/DD/YYYY      03/19/2007");
    const auto times = TimeRows();
    ASSERT_EQ(times.size(), 26u);
    EXPECT_EQ(times[0], "hh:mm           15:04");
    EXPECT_EQ(times[14], "hh:mm:ss am     03:04:23 pm");
    EXPECT_EQ(times[25], "hh,mma          03,04p");
}

TEST(DateTimeDialog, ControlsAndRefusal) {
    fake::ScriptedPrompt prompt;
    TfrmDateTime dialog(nullptr, prompt, engine::TFormatSettings{});
    EXPECT_EQ(dialog.lstDates->count(), 55);
    EXPECT_EQ(dialog.lstTimes->count(), 26);
    EXPECT_EQ(dialog.lstDates->currentRow(), 0);
    EXPECT_EQ(dialog.lstTimes->currentRow(), 1);
    EXPECT_TRUE(dialog.cbxNoZeros->isChecked());
    EXPECT_EQ(dialog.HelpTopic(), "Dates");
    EXPECT_EQ(dialog.cmbFormat->count(), 4);
    EXPECT_EQ(dialog.cmbFormat->itemText(0), QStringLiteral("dddd, mmmm d, yyyy"));
    EXPECT_EQ(dialog.cmbFormat->itemText(3), QStringLiteral("h:nn ampm"));

    // The days box takes three digits and nothing else.
    dialog.edtDays->setText(QString());
    QTest::keyClicks(dialog.edtDays, QStringLiteral("12a34"));
    EXPECT_EQ(dialog.edtDays->text(), QStringLiteral("123"));

    dialog.lstDates->setCurrentRow(11);
    dialog.cbxNoZeros->setChecked(false);
    dialog.rbPast->setChecked(true);
    dialog.edtDays->setText(QStringLiteral("7"));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.Result(), "<DD.MM.YYYY{YP007}>");

    dialog.edtDays->clear();
    EXPECT_FALSE(dialog.TryAccept());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets frmDateTime Error");
    EXPECT_EQ(prompt.Asked()[0].text, "YOu must specify a day adjustment.\r\nPlease correct.");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Error);

    // Custom: the pickers and adjust boxes follow their option.
    dialog.rbCustom->setChecked(true);
    EXPECT_EQ(dialog.HelpTopic(), "Custom_Date_Time");
    EXPECT_FALSE(dialog.dtpDate->isEnabled());
    EXPECT_FALSE(dialog.edtAdjust[apDays]->isEnabled());
    dialog.rbAdjust->setChecked(true);
    EXPECT_TRUE(dialog.edtAdjust[apDays]->isEnabled());
    EXPECT_FALSE(dialog.dtpDate->isEnabled());
    dialog.cmbFormat->setEditText(QStringLiteral("hh:nn"));
    dialog.edtAdjust[apMinutes]->setText(QStringLiteral("15"));
    dialog.cmbAdjust[apMinutes]->setCurrentIndex(1);
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_THAT(dialog.Result(), ::testing::EndsWith("{F00015}>"));

    dialog.rbSpecific->setChecked(true);
    dialog.dtpDate->setDate(QDate(2026, 3, 19));
    dialog.dtpTime->setTime(QTime(15, 4, 23));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.Result(), "<DT:hh:nn" + kSoh + "F:00:2:3/19/2026" + kSoh + "3:04:23 PM>");
}

// ---- Insert Symbol and Alt-Key Sequence ----

TEST(SymbolDialog, GridCodesAndAltKey) {
    fake::ScriptedPrompt prompt;
    TfrmSymbols dialog(nullptr, prompt, false);
    EXPECT_EQ(dialog.grid->columnCount(), 16);
    EXPECT_EQ(dialog.grid->rowCount(), 8);
    EXPECT_EQ(SymbolCode(0, 0), 128);
    EXPECT_EQ(SymbolCode(5, 1), 169);
    EXPECT_EQ(SymbolCode(15, 7), 255);
    EXPECT_EQ(dialog.grid->item(1, 5)->text(), QStringLiteral("\u00A9"));
    EXPECT_EQ(dialog.grid->item(0, 0)->text(), QStringLiteral("\u20AC")); // Windows-1252
    EXPECT_FALSE(dialog.SelectedCode());

    // A click on the cell in column 5, row 1 chooses code 169.
    QTest::mouseClick(dialog.grid->viewport(), Qt::LeftButton, {},
                      dialog.grid->visualItemRect(dialog.grid->item(1, 5)).center());
    EXPECT_EQ(dialog.SelectedCode(), 169);
    EXPECT_EQ(dialog.Result(), "\xC2\xA9");

    std::vector<std::string> presets;
    dialog.runAltKey = [&](const std::string& preset) -> std::optional<std::string> {
        presets.push_back(preset);
        return presets.size() == 1 ? std::nullopt : std::optional<std::string>("+20AC");
    };
    dialog.AltKeyClicked(); // cancelled: the dialog stays, the result too
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.Result(), "\xC2\xA9");
    dialog.AltKeyClicked();
    EXPECT_THAT(presets, ::testing::ElementsAre("0169", "0169"));
    EXPECT_EQ(dialog.Result(), "<ALTKEYP:+20AC>");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AltKey, AllowedTexts) {
    struct Case {
        const char* text;
        bool plain;
        bool hex;
    };
    for (const Case& c : {
             Case{"", true, true},
             Case{"0169", true, true},
             Case{"01690", false, true},
             Case{"12345678", false, true},
             Case{"123456789", false, false},
             Case{"+20AC", false, true},
             Case{"+20ac", false, true},
             Case{"+", false, true},
             Case{"20AC", false, false}, // letters only after a leading plus
             Case{"2+0", false, false},  // plus only first
             Case{"++1", false, false},
             Case{"+20G", false, false},
             Case{"12a", false, false},
         }) {
        EXPECT_EQ(AltKeyTextAllowed(c.text, false), c.plain) << c.text;
        EXPECT_EQ(AltKeyTextAllowed(c.text, true), c.hex) << c.text;
    }
}

TEST(AltKeyDialog, TypingAndEmptyRefusal) {
    fake::ScriptedPrompt prompt;
    TfrmAltKey plain(nullptr, prompt, "0169", false);
    EXPECT_EQ(plain.edtKeys->text(), QStringLiteral("0169"));
    plain.edtKeys->clear();
    QTest::keyClicks(plain.edtKeys, QStringLiteral("+1a23456"));
    EXPECT_EQ(plain.edtKeys->text(), QStringLiteral("1234"));
    ASSERT_TRUE(plain.TryAccept());
    EXPECT_EQ(plain.Result(), "1234");

    TfrmAltKey hex(nullptr, prompt, "", true);
    QTest::keyClicks(hex.edtKeys, QStringLiteral("+20aC+99999"));
    EXPECT_EQ(hex.edtKeys->text(), QStringLiteral("+20aC999"));
    hex.edtKeys->clear();
    EXPECT_FALSE(hex.TryAccept());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets frmAltKey Error");
    EXPECT_EQ(prompt.Asked()[0].text, "Please specify an Alt-Key sequence.\r\nPlease correct.");
}

// ---- Delay and Wait for Keypress ----

TEST(DelayCommand, WholeNumbersOnly) {
    struct Case {
        const char* text;
        const char* expected; // nullptr: refused
    };
    for (const Case& c : {
             Case{"250", "<IMSD:250>"},
             Case{"007", "<IMSD:7>"},
             Case{"-40", "<IMSD:-40>"},
             Case{"  +5", "<IMSD:5>"},
             Case{"0", "<IMSD:0>"},
             Case{"2147483647", "<IMSD:2147483647>"},
             Case{"", nullptr},
             Case{"   ", nullptr},
             Case{"1.5", nullptr},
             Case{"12a", nullptr},
             Case{"5 ", nullptr},
             Case{"-", nullptr},
             Case{"2147483648", nullptr},
             Case{"99999999999999999999", nullptr},
         }) {
        const auto check = DelayCommand(c.text);
        if (c.expected == nullptr) {
            EXPECT_FALSE(check.Ok()) << c.text;
            EXPECT_EQ(check.message, "Invalid delay value specified");
        } else {
            ASSERT_TRUE(check.Ok()) << c.text;
            EXPECT_EQ(*check.value, c.expected);
        }
    }
}

TEST(DelayDialog, RefusalCaptionNamesTheProgramFile) {
    fake::ScriptedPrompt prompt;
    TfrmDelay dialog(nullptr, prompt);
    dialog.edtDelay->setText(QStringLiteral("ten"));
    EXPECT_FALSE(dialog.TryAccept());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption,
              QCoreApplication::applicationFilePath().toStdString() + " frmDelay Error");
    EXPECT_EQ(prompt.Asked()[0].text, "Invalid delay value specified");
    dialog.edtDelay->setText(QStringLiteral("-3"));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.Result(), "<IMSD:-3>");
}

TEST(WaitCommand, ChecksInOrder) {
    const auto tag = [](const char* key, int h, int m, int s) {
        return "<WAIT FOR KEY PRESS Key=\"" + std::string(key) + "\" Hours=\"" + std::to_string(h) +
               "\" Minutes=\"" + std::to_string(m) + "\" Seconds=\"" + std::to_string(s) + "\"/>";
    };
    struct Case {
        const char* key;
        const char* h;
        const char* m;
        const char* s;
        std::string expected;
        int box;
    };
    for (const Case& c : {
             Case{"A", "0", "0", "30", tag("A", 0, 0, 30), -1},
             Case{"Any Key", "1", "0", "0", tag("Any Key", 1, 0, 0), -1},
             Case{"F12", "007", " 2", "0", tag("F12", 7, 2, 0), -1},
             Case{"A", "0", "0", "0", "You must specify at least one second of wait time", 0},
             Case{"A", "x", "y", "z", "Invalid hours specified", wbHours},
             Case{"A", "-1", "0", "5", "Invalid hours specified", wbHours},
             Case{"A", "0", "", "5", "Invalid minutes specified", wbMinutes},
             Case{"A", "0", "1", "1.5", "Invalid seconds entered", wbSeconds},
         }) {
        const auto check = WaitCommand(c.key, c.h, c.m, c.s);
        if (c.box < 0) {
            ASSERT_TRUE(check.Ok()) << c.expected;
            EXPECT_EQ(*check.value, c.expected);
        } else {
            EXPECT_FALSE(check.Ok());
            EXPECT_EQ(check.message, c.expected);
            EXPECT_EQ(check.field, c.box) << c.expected;
        }
    }
}

TEST(WaitDialog, KeysAndRefusal) {
    const auto& keys = WaitKeyNames();
    ASSERT_EQ(keys.size(), 26u + 10u + 11u + 8u);
    EXPECT_EQ(keys.front(), "A");
    EXPECT_EQ(keys[36], "F2");
    EXPECT_EQ(keys.back(), "Any Key");
    fake::ScriptedPrompt prompt;
    TfrmWait dialog(nullptr, prompt);
    EXPECT_EQ(dialog.cmbKey->currentText(), QStringLiteral("A"));
    EXPECT_EQ(dialog.edtHours->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog.TryAccept());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption,
              QCoreApplication::applicationFilePath().toStdString() + " Error");
    EXPECT_EQ(prompt.Asked()[0].text, "You must specify at least one second of wait time");
    dialog.cmbKey->setCurrentIndex(dialog.cmbKey->count() - 1);
    dialog.edtHours->setText(QStringLiteral("1"));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.Result(), "<WAIT FOR KEY PRESS Key=\"Any Key\" Hours=\"1\" Minutes=\"0\" "
                               "Seconds=\"0\"/>");
}

} // namespace
