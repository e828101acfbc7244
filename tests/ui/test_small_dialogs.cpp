// The small shared dialogs: new category, one-line text and yes/no or notice.

#include "CategoryTreeFixture.h"

#include "TCategoryTreeWidget.h"
#include "TfrmNewCat.h"
#include "TfrmSimpleText.h"
#include "TfrmYesNo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavlets;
using namespace tavlets::testing;
using namespace tavlets::ui;

namespace {

// Uses the shared category tree fixture; files b_ and a_ each give the dialog a root, with b_ as
// the second top-level item.
class NewCatDialog : public CategoryTreeTest {};

} // namespace

// OK needs a name with non-space characters and a selected node other than a root's unassigned
// entry; a root itself is allowed.
TEST_F(NewCatDialog, OkNeedsANameAndAPlaceOtherThanUnassigned) {
    const std::int32_t work = AddCategory(a_, "Work");
    const std::int32_t sub = AddCategory(a_, "Sub", work);
    AddCategory(b_, "Far");
    // The dialog selects this category when it opens.
    settings_.CurrentCategory = sub;

    TfrmNewCat dialog(*db_, settings_);
    EXPECT_EQ(dialog.windowTitle(), "Create New Category");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.NameEdit()->maxLength(), 25);

    // The start timer opens the whole tree and selects the current category.
    dialog.show();
    // Selection happens from a timer after show, so the test waits up to five seconds for a
    // current item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Tree()->currentItem() != nullptr; }, 5000));
    QTreeWidgetItem* current = dialog.Tree()->currentItem();
    EXPECT_EQ(current->text(0), "Sub");
    EXPECT_TRUE(current->parent()->isExpanded());
    QTreeWidgetItem* rootB = dialog.Tree()->topLevelItem(1);
    EXPECT_TRUE(rootB->isExpanded());
    // Under root b come Far and then the unassigned entry, which is child 1.
    ASSERT_EQ(rootB->childCount(), 2);
    EXPECT_EQ(rootB->child(0)->text(0), "Far");

    struct Step {
        const char* name;
        QTreeWidgetItem* node;
        bool ok;
    };
    QTreeWidgetItem* unassignedB = rootB->child(1);
    // Names made only of spaces keep OK off; " Mail " passes the check, yet Choice returns it
    // untrimmed.
    const Step steps[] = {
        {"", current, false},           {"   ", current, false}, {" Mail ", current, true},
        {" Mail ", unassignedB, false}, {" Mail ", rootB, true},
    };
    for (const Step& s : steps) {
        dialog.NameEdit()->setText(s.name);
        dialog.Tree()->setCurrentItem(s.node);
        EXPECT_EQ(dialog.OkButton()->isEnabled(), s.ok)
            << "\"" << s.name << "\" at " << s.node->text(0).toStdString();
    }

    // The name untrimmed, the root's -2 as the parent, the root's file.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto choice = dialog.Choice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Name, " Mail ");
    EXPECT_EQ(choice->ParentId, -2);
    EXPECT_EQ(choice->FilePath, b_);
}

// The edit holds at most 25 characters: two spaces and thirty typed characters keep the first 25,
// spaces included, and the letters among them enable OK.
TEST(SimpleText, OkOnlyWithTextAndTheLimitHolds) {
    TfrmSimpleText dialog("Rename Category", "Enter new name for category:", 25, "Work");
    EXPECT_EQ(dialog.windowTitle(), "Rename Category");
    EXPECT_EQ(dialog.Prompt()->text(), "Enter new name for category:");
    EXPECT_EQ(dialog.Text(), "Work");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    // Clearing the edit disables OK, and spaces alone keep it disabled.
    dialog.Edit()->clear();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(dialog.Edit(), "  ");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(dialog.Edit(), "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.Text(), "  abcdefghijklmnopqrstuvw"); // 25 characters, as typed

    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Question mode shows Yes and No; notice mode labels Yes as OK, hides No and words the checkbox
// differently; preset only sets the box's first state.
TEST(YesNo, QuestionAndNoticeButtonsAndCheckBox) {
    struct Case {
        TfrmYesNo::Mode mode;
        bool preset;
        const char* check;
        const char* yes;
        bool noVisible;
    };
    const Case cases[] = {
        {TfrmYesNo::Mode::Question, true, "Do not ask me this again", "&Yes", true},
        {TfrmYesNo::Mode::Question, false, "Do not ask me this again", "&Yes", true},
        {TfrmYesNo::Mode::Notice, true, "Do not tell me this again", "OK", false},
    };
    for (const Case& c : cases) {
        TfrmYesNo dialog(c.mode, "Delete it?", "Tavlets", c.preset);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Tavlets");
        EXPECT_EQ(dialog.Message()->text(), "Delete it?");
        EXPECT_EQ(dialog.CheckBox()->text(), c.check);
        EXPECT_EQ(dialog.CheckBox()->isChecked(), c.preset);
        EXPECT_EQ(dialog.YesButton()->text(), c.yes);
        EXPECT_TRUE(dialog.YesButton()->isDefault());
        EXPECT_EQ(dialog.NoButton()->isVisible(), c.noVisible);
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    TfrmYesNo question(TfrmYesNo::Mode::Question, "Delete it?", "Tavlets", false);
    question.show();
    // The checkbox state is reported apart from the answer, so pressing No still reports it
    // checked.
    QTest::mouseClick(question.CheckBox(), Qt::LeftButton);
    QTest::mouseClick(question.NoButton(), Qt::LeftButton);
    EXPECT_FALSE(question.AnsweredYes());
    EXPECT_TRUE(question.Checked());

    TfrmYesNo again(TfrmYesNo::Mode::Question, "Delete it?", "Tavlets", false);
    again.show();
    // Return presses the default button, Yes.
    QTest::keyClick(&again, Qt::Key_Return);
    EXPECT_TRUE(again.AnsweredYes());
}
