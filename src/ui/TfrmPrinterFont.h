#pragma once
// The font dialog of the printed list: typeface, style, size and the effects
// strikeout, underline and colour (one of the sixteen basic colours, as the
// font dialogs of word processors offer them), with a sample.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QSpinBox>

namespace tavlets::ui {

class TfrmPrinterFont : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kHelpTopic = "Import_Export.htm#Print";
    TfrmPrinterFont(const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    QFont SelectedFont() const;
    QColor SelectedColour() const;

    QFontComboBox* FamilyBox() const { return family_; }
    QSpinBox* SizeBox() const { return size_; }
    QCheckBox* BoldBox() const { return bold_; }
    QCheckBox* ItalicBox() const { return italic_; }
    QCheckBox* StrikeoutBox() const { return strikeout_; }
    QCheckBox* UnderlineBox() const { return underline_; }
    QComboBox* ColourBox() const { return colour_; }
    QLabel* Sample() const { return sample_; }

private:
    void UpdateSample();

    QFontComboBox* family_ = nullptr;
    QSpinBox* size_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* strikeout_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* colour_ = nullptr;
    QLabel* sample_ = nullptr;
    QColor extraColour_; // the stored colour, when it is none of the sixteen
};

} // namespace tavlets::ui
