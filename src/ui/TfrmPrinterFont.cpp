#include "TfrmPrinterFont.h"

#include "BasicColours.h"
#include "DialogSupport.h"
#include "THelp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavlets::ui {

TfrmPrinterFont::TfrmPrinterFont(const QFont& font, const QColor& colour, QWidget* parent)
    : QDialog(parent) {
    InstallHelpKey(this, kHelpTopic);
    setObjectName(QStringLiteral("dlgPrinterFont"));
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    family_ = new QFontComboBox(this);
    family_->setCurrentFont(font);
    form->addRow(QStringLiteral("&Font:"), family_);
    auto* style = new QHBoxLayout;
    bold_ = new QCheckBox(QStringLiteral("&Bold"), this);
    bold_->setChecked(font.bold());
    italic_ = new QCheckBox(QStringLiteral("&Italic"), this);
    italic_->setChecked(font.italic());
    style->addWidget(bold_);
    style->addWidget(italic_);
    style->addStretch(1);
    form->addRow(QStringLiteral("Font st&yle:"), style);
    size_ = new QSpinBox(this);
    size_->setRange(1, 400);
    size_->setValue(font.pointSize() > 0 ? font.pointSize() : 8);
    form->addRow(QStringLiteral("&Size:"), size_);
    layout->addLayout(form);

    auto* effects = new QGroupBox(QStringLiteral("Effects"), this);
    auto* effectsLayout = new QFormLayout(effects);
    strikeout_ = new QCheckBox(QStringLiteral("Stri&keout"), effects);
    strikeout_->setChecked(font.strikeOut());
    underline_ = new QCheckBox(QStringLiteral("&Underline"), effects);
    underline_->setChecked(font.underline());
    effectsLayout->addRow(strikeout_);
    effectsLayout->addRow(underline_);
    colour_ = new QComboBox(effects);
    int chosen = 0;
    const std::span<const NamedColour> colours = BasicColours();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        AddColourItem(colour_, QString::fromUtf8(colours[i].name), colours[i].colour);
        if (colours[i].colour.rgb() == colour.rgb()) {
            chosen = int(i);
        }
    }
    // A stored colour that is none of the sixteen stays offered as it is.
    if (chosen == 0 && colour.rgb() != colours[0].colour.rgb()) {
        AddColourItem(colour_, QStringLiteral("Custom"), colour);
        chosen = colour_->count() - 1;
    }
    colour_->setCurrentIndex(chosen);
    effectsLayout->addRow(QStringLiteral("&Color:"), colour_);
    layout->addWidget(effects);

    sample_ = new QLabel(QStringLiteral("AaBbYyZz"), this);
    sample_->setObjectName(QStringLiteral("lblSample"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(48);
    layout->addWidget(sample_);
    layout->addWidget(OkCancelButtons(this));

    extraColour_ = colour;
    connect(family_, &QFontComboBox::currentFontChanged, this, &TfrmPrinterFont::UpdateSample);
    connect(size_, &QSpinBox::valueChanged, this, &TfrmPrinterFont::UpdateSample);
    connect(colour_, &QComboBox::currentIndexChanged, this, &TfrmPrinterFont::UpdateSample);
    for (QCheckBox* box : {bold_, italic_, strikeout_, underline_}) {
        connect(box, &QCheckBox::toggled, this, &TfrmPrinterFont::UpdateSample);
    }
    UpdateSample();
}

QFont TfrmPrinterFont::SelectedFont() const {
    QFont font = family_->currentFont();
    font.setPointSize(size_->value());
    font.setBold(bold_->isChecked());
    font.setItalic(italic_->isChecked());
    font.setStrikeOut(strikeout_->isChecked());
    font.setUnderline(underline_->isChecked());
    return font;
}

QColor TfrmPrinterFont::SelectedColour() const {
    const int index = colour_->currentIndex();
    if (index >= 0 && std::size_t(index) < BasicColours().size()) {
        return BasicColours()[std::size_t(index)].colour;
    }
    return extraColour_;
}

void TfrmPrinterFont::UpdateSample() {
    sample_->setFont(SelectedFont());
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, SelectedColour());
    sample_->setPalette(palette);
}

} // namespace tavlets::ui
