// The Quick Setup Wizard over its real window (offscreen) and private hives:
// what it shows for the stored settings, what Finish and Cancel write, the
// prefix box's key filter, the hint grid, the pages and the step list.

#include "TPrefixEdit.h"
#include "TStepDelegate.h"
#include "TStepList.h"
#include "TfrmStartWiz.h"

#include "../config/ConfigFixture.h"
#include "config/RegHive.h"
#include "config/TConfigManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace tavlets;
using namespace tavlets::config;
using namespace tavlets::startwiz;
using namespace tavlets::testing;
using ::testing::IsEmpty;

namespace {

class StartWiz : public ConfigFixture {
public:
    // The settings as the wizard program loads them.
    std::unique_ptr<TConfigManager> Load() {
        auto config = std::make_unique<TConfigManager>(Context());
        config->ReadPrefLocation();
        config->LoadSettings(grp::All);
        return config;
    }
    // A value in the user's hive before the wizard starts.
    void Store(const std::string& name, const RegValue& value) {
        TConfigManager names(Context());
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.Refresh();
        const std::string key = names.GroupKey(FindSetting(name)->group);
        user.CreateKey(key);
        user.SetValue(key, name, value);
        user.Flush();
    }
    // A setting as the user's hive holds it, as text; nothing when it was never written.
    std::optional<std::string> Stored(const std::string& name) {
        TConfigManager names(Context());
        RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
        user.Refresh();
        const RegValue* value = user.Find(names.GroupKey(FindSetting(name)->group), name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return value->type == REG_DWORD ? std::to_string(value->AsDword()) : value->data;
    }

    template <class T> static T* Child(TfrmStartWiz& window, const QString& name) {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    // A click on a control, on its page as the user sees it.
    static void Click(TfrmStartWiz& window, const QString& name) {
        QAbstractButton* button = Child<QAbstractButton>(window, name);
        auto* pages = Child<QStackedWidget>(window, QStringLiteral("pgcWizard"));
        for (int page = 0; page < pages->count(); ++page) {
            if (pages->widget(page)->isAncestorOf(button)) {
                window.ShowPage(page);
            }
        }
        // On the check mark: a box stretched across the page takes clicks on
        // its mark and caption only.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }
    // Next until the last page, then Finish.
    static void FinishFromAnyPage(TfrmStartWiz& window) {
        auto* next = Child<QPushButton>(window, QStringLiteral("btnNext"));
        for (int i = 0; i < TfrmStartWiz::PageCount && window.isVisible(); ++i) {
            QTest::mouseClick(next, Qt::LeftButton);
        }
    }
};

using Expected = std::map<std::string, std::optional<std::string>>;

TEST_F(StartWiz, AFreshUserSeesTheStoredDefaultsAndFinishWritesEveryOne) {
    auto config = Load();
    TfrmStartWiz window(*config, prompt);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quick Setup Wizard"));
    EXPECT_TRUE(Child<QRadioButton>(window, QStringLiteral("rbtPrefix"))->isChecked());
    EXPECT_EQ(Child<TPrefixEdit>(window, QStringLiteral("edtPrefix"))->text(),
              QStringLiteral("//"));
    EXPECT_TRUE(Child<TPrefixEdit>(window, QStringLiteral("edtPrefix"))->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(window, QStringLiteral("chkPunctuation"))->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(window, QStringLiteral("chkRetype"))->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(window, QStringLiteral("chkPunctuation"))->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(window, QStringLiteral("chkDontShow"))->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(window, QStringLiteral("rbtPosition0"))->isChecked());
    EXPECT_FALSE(Stored("Use Suffix")) << "nothing is written before Finish";

    FinishFromAnyPage(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_THAT(prompt.Asked(), IsEmpty());
    const Expected expected = {
        {"Use Suffix", "0"},
        {"Prefix", "//"},
        {"Punctuation", "1"},
        {"Retype", "1"},
        {"No Remove", "0"},
        {"Solitary Usage", "0"},
        {"Use Hint", "1"},
        {"Hint Position", "0"},
        {"First Time", "0"},
        // Groups the wizard has no control for are written too.
        {"Invalid Chars", "~(|{}[:"},
        {"Text Delay", "300"},
        {"HotKey", "Alt+`"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(Stored(name), value) << name;
    }
}

// The edge cases, each from stored settings through the window to what is
// stored afterwards (nothing: never written).
TEST_F(StartWiz, WhatFinishAndCancelStore) {
    const struct {
        const char* what;
        std::function<void(StartWiz&)> before;
        std::function<void(TfrmStartWiz&)> act;
        Expected stored;
    } cases[] = {
        {"suffix chosen",
         nullptr,
         [](TfrmStartWiz& w) {
             Click(w, QStringLiteral("rbtSuffix"));
             EXPECT_FALSE(Child<TPrefixEdit>(w, QStringLiteral("edtPrefix"))->isEnabled());
             EXPECT_TRUE(Child<QCheckBox>(w, QStringLiteral("chkPunctuation"))->isEnabled());
             EXPECT_TRUE(Child<QCheckBox>(w, QStringLiteral("chkRetype"))->isEnabled());
             Click(w, QStringLiteral("chkRetype"));
             FinishFromAnyPage(w);
         },
         {{"Use Suffix", "1"}, {"Solitary Usage", "1"}, {"Retype", "0"}, {"First Time", "0"}}},
        {"prefix chosen keeps the loaded solitary usage",
         [](StartWiz& t) {
             t.Store("Use Suffix", RegValue::Dword(1));
             t.Store("Solitary Usage", RegValue::Dword(0));
         },
         [](TfrmStartWiz& w) {
             EXPECT_TRUE(Child<QRadioButton>(w, QStringLiteral("rbtSuffix"))->isChecked());
             EXPECT_FALSE(Child<TPrefixEdit>(w, QStringLiteral("edtPrefix"))->isEnabled());
             Click(w, QStringLiteral("rbtPrefix"));
             FinishFromAnyPage(w);
         },
         {{"Use Suffix", "0"}, {"Solitary Usage", "0"}}},
        {"cancel with the box cleared keeps the wizard for the next start",
         nullptr,
         [](TfrmStartWiz& w) {
             Click(w, QStringLiteral("rbtSuffix"));
             Click(w, QStringLiteral("chkDontShow"));
             Click(w, QStringLiteral("btnCancel"));
         },
         {{"First Time", "1"},
          {"Use Suffix", std::nullopt},
          {"Solitary Usage", std::nullopt},
          {"Prefix", std::nullopt},
          {"Uses", "0"}}},
        {"cancel with the box checked",
         nullptr,
         [](TfrmStartWiz& w) {
             Click(w, QStringLiteral("rbtSuffix"));
             QTest::keyClick(&w, Qt::Key_Escape);
         },
         {{"First Time", "0"}, {"Use Suffix", std::nullopt}}},
        {"the prefix box refuses a space and the separator characters",
         nullptr,
         [](TfrmStartWiz& w) {
             auto* edit = Child<TPrefixEdit>(w, QStringLiteral("edtPrefix"));
             edit->clear();
             QTest::keyClicks(edit, QStringLiteral(" [~(|{}:"));
             EXPECT_EQ(edit->text(), QString());
             QTest::keyClicks(edit, QStringLiteral("#[ !"));
             EXPECT_EQ(edit->text(), QStringLiteral("#!"));
             FinishFromAnyPage(w);
         },
         {{"Prefix", "#!"}}},
        {"the refused characters are the stored ones",
         [](StartWiz& t) { t.Store("Invalid Chars", RegValue::String("#")); },
         [](TfrmStartWiz& w) {
             auto* edit = Child<TPrefixEdit>(w, QStringLiteral("edtPrefix"));
             edit->clear();
             QTest::keyClicks(edit, QStringLiteral("#["));
             EXPECT_EQ(edit->text(), QStringLiteral("["));
             FinishFromAnyPage(w);
         },
         {{"Prefix", "["}}},
        {"hint box cleared still stores the grid's place",
         nullptr,
         [](TfrmStartWiz& w) {
             Click(w, QStringLiteral("rbtPosition5"));
             Click(w, QStringLiteral("chkShowHints"));
             for (int n = 0; n < 9; ++n) {
                 EXPECT_FALSE(
                     Child<QRadioButton>(w, QStringLiteral("rbtPosition%1").arg(n))->isEnabled())
                     << n;
             }
             FinishFromAnyPage(w);
         },
         {{"Use Hint", "0"}, {"Hint Position", "5"}}},
        {"a stored hint off disables the grid at start",
         [](StartWiz& t) {
             t.Store("Use Hint", RegValue::Dword(0));
             t.Store("Hint Position", RegValue::Dword(7));
         },
         [](TfrmStartWiz& w) {
             EXPECT_FALSE(Child<QCheckBox>(w, QStringLiteral("chkShowHints"))->isChecked());
             EXPECT_FALSE(Child<QRadioButton>(w, QStringLiteral("rbtPosition7"))->isEnabled());
             EXPECT_TRUE(Child<QRadioButton>(w, QStringLiteral("rbtPosition7"))->isChecked());
             FinishFromAnyPage(w);
         },
         {{"Use Hint", "0"}, {"Hint Position", "7"}}},
        {"a stored place outside the grid is stored as the last place",
         [](StartWiz& t) { t.Store("Hint Position", RegValue::Dword(12)); },
         [](TfrmStartWiz& w) { FinishFromAnyPage(w); },
         {{"Hint Position", "8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path("hives"));
        if (c.before) {
            c.before(*this);
        }
        auto config = Load();
        {
            TfrmStartWiz window(*config, prompt);
            window.show();
            prompt.ScriptAnswer(PromptAnswer::Yes); // only Cancel asks
            c.act(window);
            EXPECT_FALSE(window.isVisible());
        }
        for (const auto& [name, value] : c.stored) {
            EXPECT_EQ(Stored(name), value) << name;
        }
        prompt = fake::ScriptedPrompt();
    }
}

// A damaged settings file is reported and the wizard goes on; Finish, the
// user's own choice, writes a new file and keeps the damaged one beside it.
TEST_F(StartWiz, ADamagedSettingsFileIsReportedAndKeptBesideTheNewOne) {
    const std::string damaged = "\x01\xff not a registry file \x00\x02";
    WriteText(UserHivePath(), damaged);
    auto config = Load();
    EXPECT_FALSE(prompt.Asked().empty()) << "the damage is reported";
    TfrmStartWiz window(*config, prompt);
    window.show();
    EXPECT_TRUE(Child<QRadioButton>(window, QStringLiteral("rbtPrefix"))->isChecked());
    Click(window, QStringLiteral("rbtSuffix"));
    FinishFromAnyPage(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Stored("Use Suffix"), "1");
    EXPECT_EQ(ReadText(UserHivePath() + ".damaged"), damaged);
}

TEST_F(StartWiz, CancelAsksAndNoKeepsTheWizardOpen) {
    auto config = Load();
    TfrmStartWiz window(*config, prompt);
    window.show();
    prompt.ScriptAnswer(PromptAnswer::No);
    Click(window, QStringLiteral("btnCancel"));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Confirm Cancel");
    EXPECT_EQ(prompt.Asked()[0].text, "Are you sure you want to cancel the wizard?");
    EXPECT_EQ(prompt.Asked()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Question);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Stored("First Time"));

    // Closing the window asks the same.
    prompt.ScriptAnswer(PromptAnswer::Yes);
    window.close();
    EXPECT_EQ(prompt.Asked().size(), 2u);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Stored("First Time"), "0");
}

TEST_F(StartWiz, PagesFollowTheButtonsAndTheStepList) {
    auto config = Load();
    TfrmStartWiz window(*config, prompt);
    window.show();
    auto* back = Child<QPushButton>(window, QStringLiteral("btnBack"));
    auto* next = Child<QPushButton>(window, QStringLiteral("btnNext"));
    auto* steps = Child<TStepList>(window, QStringLiteral("lbxSteps"));
    auto* pages = Child<QStackedWidget>(window, QStringLiteral("pgcWizard"));
    ASSERT_EQ(steps->count(), 4);
    EXPECT_EQ(steps->item(0)->text(), QStringLiteral("Welcome"));
    EXPECT_EQ(steps->item(1)->text(), QStringLiteral("Tavlet Options"));
    EXPECT_EQ(steps->item(2)->text(), QStringLiteral("Hint Window"));
    EXPECT_EQ(steps->item(3)->text(), QStringLiteral("Save Settings"));

    const auto shows = [&](int page) {
        EXPECT_EQ(window.Page(), page);
        EXPECT_EQ(pages->currentIndex(), page);
        EXPECT_EQ(steps->currentRow(), page);
        EXPECT_EQ(back->isEnabled(), page != 0);
        EXPECT_EQ(next->text(), page == 3 ? QStringLiteral("Finish") : QStringLiteral("&Next >"));
    };
    shows(0);
    EXPECT_TRUE(next->isDefault());
    QTest::mouseClick(next, Qt::LeftButton);
    shows(1);
    // A click on a step shows its page.
    QTest::mouseClick(steps->viewport(), Qt::LeftButton, {},
                      steps->visualItemRect(steps->item(3)).center());
    shows(3);
    QTest::mouseClick(back, Qt::LeftButton);
    shows(2);
    QTest::mouseClick(steps->viewport(), Qt::LeftButton, {},
                      steps->visualItemRect(steps->item(0)).center());
    shows(0);
    EXPECT_FALSE(Stored("First Time")) << "no page change saves anything";
}

// The window is as tall as its longest page needs in the desktop's font: no
// wrapped text is cut short, also in a font larger than the one it was
// designed for.
TEST_F(StartWiz, EveryTextOfEveryPageIsShownWhole) {
    const QFont designed = QApplication::font();
    QFont large = designed;
    large.setPointSizeF(designed.pointSizeF() * 1.5);
    QApplication::setFont(large);
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{designed};

    auto config = Load();
    TfrmStartWiz window(*config, prompt);
    window.show();
    auto* pages = Child<QStackedWidget>(window, QStringLiteral("pgcWizard"));
    int texts = 0;
    for (int page = 0; page < TfrmStartWiz::PageCount; ++page) {
        window.ShowPage(page);
        QApplication::processEvents();
        for (QLabel* label : pages->widget(page)->findChildren<QLabel*>()) {
            if (label->wordWrap() && label->isVisible()) {
                ++texts;
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << page << ": " << label->text().left(40).toStdString();
            }
        }
    }
    EXPECT_EQ(texts, 7);
    EXPECT_GE(window.width(), 694);
    EXPECT_GT(window.height(), 472) << "the larger font needs more room";
}

// The bullets before the steps grow with whole multiples of 96 pixels per
// inch: 3 × 3 pixels ending 4 before the caption at 96, 6 × 6 and 14 to the
// left of the caption at 192.
TEST_F(StartWiz, StepBulletsScaleWithThePixelDensity) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        TStepList list;
        list.SetScale(scale, scale);
        list.addItem(QStringLiteral("Welcome"));
        list.resize(149, 16 * scale * 2);
        const QRect item = list.visualItemRect(list.item(0));
        EXPECT_EQ(item.height(), 16 * scale);
        const int textLeft = TStepDelegate::TextLeft(
            item, QFontMetrics(list.font()).horizontalAdvance(QLatin1Char('W')));
        const QImage image = list.viewport()->grab().toImage();
        // The black pixels left of the caption make up the bullet.
        QRect bullet;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < textLeft && x < image.width(); ++x) {
                if (image.pixelColor(x, y) == Qt::black) {
                    bullet |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(bullet.size(), QSize(3 * scale, 3 * scale));
        EXPECT_EQ(textLeft - bullet.left(), 7 * scale);
        EXPECT_EQ(bullet.top(), item.top() + (item.height() - 2 * scale) / 2);
    }
}

TEST_F(StartWiz, TheStepListShowsTheHandOverAnItemOnly) {
    TStepList list;
    list.addItem(QStringLiteral("Welcome"));
    list.resize(149, 100);
    list.show();
    QTest::mouseMove(list.viewport(), list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(list.viewport(), QPoint(10, 90));
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
