// The rich-text toolbar's colour, font and size boxes on real widgets: they
// format the selection, follow the caret, and what they set is saved and
// comes back when the tavlet is opened again.

#include "EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace tavlets::testing {
namespace {

// The format of the character at pos.
QTextCharFormat FormatAt(const QTextEdit& box, int pos) {
    QTextCursor cursor(box.document());
    cursor.setPosition(pos + 1);
    return cursor.charFormat();
}

void Select(QTextEdit& box, int from, int to) {
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

void CaretAt(QTextEdit& box, int pos) {
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(pos);
    box.setTextCursor(cursor);
}

// The size box applies its text when its drop-down closes on a choice.
void ChooseSize(QComboBox& sizes, const QString& size) {
    const int index = sizes.findText(size);
    ASSERT_GE(index, 0) << size.toStdString();
    sizes.setCurrentIndex(index);
    emit sizes.activated(index);
}

// The size box applies what was typed in it when it loses the focus.
void TypeSize(QComboBox& sizes, const QString& text) {
    sizes.setEditText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&sizes, &out);
}

// A font family of the system other than the one shown in the box.
QString OtherFamily(const QFontComboBox& fonts, const QString& shown) {
    for (int i = 0; i < fonts.count(); ++i) {
        if (fonts.itemText(i) != shown && QFont(fonts.itemText(i)).exactMatch()) {
            return fonts.itemText(i);
        }
    }
    return {};
}

TEST_F(EditorTest, ColourFontAndSizeBoxesFormatTheSelectionAndSurviveSaveAndReopen) {
    // 0     6      13   18
    // plain colour font size
    TfrmEditor& e = NewEditor();
    e.edtName->setText("fmt");
    e.cbxRichText->setChecked(true);
    e.mmKeys->setPlainText("plain colour font size");
    const QString family = OtherFamily(*e.cmbxFont, e.cmbxFont->currentText());
    ASSERT_FALSE(family.isEmpty()) << "the system has one font family only";

    Select(*e.mmKeys, 6, 12);
    e.SetModified(false);
    e.cmbxColor->setCurrentIndex(e.cmbxColor->findText("Red"));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(FormatAt(*e.mmKeys, 6).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(*e.mmKeys, 11).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(FormatAt(*e.mmKeys, 5).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(FormatAt(*e.mmKeys, 12).foreground().color(), QColor(255, 0, 0));

    Select(*e.mmKeys, 13, 17);
    e.SetModified(false);
    e.cmbxFont->setCurrentFont(QFont(family));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(FormatAt(*e.mmKeys, 13).fontFamilies().toStringList().value(0), family);
    EXPECT_NE(FormatAt(*e.mmKeys, 12).fontFamilies().toStringList().value(0), family);

    Select(*e.mmKeys, 18, 22);
    e.SetModified(false);
    ChooseSize(*e.cxcbxSize, "28");
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(FormatAt(*e.mmKeys, 18).fontPointSize(), 28);
    EXPECT_EQ(FormatAt(*e.mmKeys, 21).fontPointSize(), 28);
    EXPECT_NE(FormatAt(*e.mmKeys, 17).fontPointSize(), 28);

    // A typed size, trimmed, and a blank one, which counts as 8.
    Select(*e.mmKeys, 0, 5);
    TypeSize(*e.cxcbxSize, " 9 ");
    EXPECT_EQ(FormatAt(*e.mmKeys, 0).fontPointSize(), 9);
    Select(*e.mmKeys, 0, 2);
    TypeSize(*e.cxcbxSize, "");
    EXPECT_EQ(FormatAt(*e.mmKeys, 1).fontPointSize(), 8);
    EXPECT_EQ(FormatAt(*e.mmKeys, 2).fontPointSize(), 9);

    // The boxes follow the caret.
    CaretAt(*e.mmKeys, 8);
    EXPECT_EQ(e.cmbxColor->currentText(), "Red");
    CaretAt(*e.mmKeys, 15);
    EXPECT_EQ(e.cmbxFont->currentFont().family(), family);
    EXPECT_EQ(e.cxcbxSize->currentText(), "8");
    CaretAt(*e.mmKeys, 20);
    EXPECT_EQ(e.cmbxColor->currentText(), "Black");
    EXPECT_EQ(e.cxcbxSize->currentText(), "28");

    ASSERT_TRUE(e.SaveEditedTavlet());
    const std::int32_t id = e.RecordId();
    editor.reset();

    TfrmEditor& again = EditEditor(id);
    ASSERT_TRUE(again.cbxRichText->isChecked());
    EXPECT_EQ(again.mmKeys->toPlainText(), "plain colour font size");
    EXPECT_EQ(FormatAt(*again.mmKeys, 1).fontPointSize(), 8);
    EXPECT_EQ(FormatAt(*again.mmKeys, 2).fontPointSize(), 9);
    EXPECT_EQ(FormatAt(*again.mmKeys, 6).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(*again.mmKeys, 11).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(FormatAt(*again.mmKeys, 13).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(*again.mmKeys, 13).fontFamilies().toStringList().value(0), family);
    EXPECT_NE(FormatAt(*again.mmKeys, 18).fontFamilies().toStringList().value(0), family);
    EXPECT_EQ(FormatAt(*again.mmKeys, 18).fontPointSize(), 28);
    CaretAt(*again.mmKeys, 8);
    EXPECT_EQ(again.cmbxColor->currentText(), "Red");
    CaretAt(*again.mmKeys, 20);
    EXPECT_EQ(again.cxcbxSize->currentText(), "28");
    EXPECT_FALSE(again.Modified());
}

// A size chosen for a selection of several sizes applies to all of it, even
// when the character at the caret already has that size; leaving the box
// without a change does not mark the tavlet modified.
TEST_F(EditorTest, ASizeChosenForAMixedSelectionAppliesToAllOfIt) {
    TfrmEditor& e = NewEditor();
    e.edtName->setText("mix");
    e.cbxRichText->setChecked(true);
    e.mmKeys->setPlainText("small large");
    Select(*e.mmKeys, 6, 11);
    ChooseSize(*e.cxcbxSize, "20");
    Select(*e.mmKeys, 0, 11); // the caret ends on a character of size 20
    EXPECT_EQ(e.cxcbxSize->currentText(), "20");
    ChooseSize(*e.cxcbxSize, "20");
    EXPECT_EQ(FormatAt(*e.mmKeys, 0).fontPointSize(), 20);
    EXPECT_EQ(FormatAt(*e.mmKeys, 10).fontPointSize(), 20);

    e.SetModified(false);
    TypeSize(*e.cxcbxSize, "20");
    EXPECT_FALSE(e.Modified());
    CaretAt(*e.mmKeys, 3);
    TypeSize(*e.cxcbxSize, e.cxcbxSize->currentText());
    EXPECT_FALSE(e.Modified());
}

} // namespace
} // namespace tavlets::testing
