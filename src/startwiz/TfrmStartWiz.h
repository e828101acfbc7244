#pragma once
// The Quick Setup Wizard: four pages that set how tavlets fire (prefix or
// suffix keys, the prefix, punctuation, retyping the suffix key, keeping the
// typed keys) and the hint window. Finish writes every setting back; Cancel
// keeps only whether the wizard shows again.

#include "common/UserPrompt.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::startwiz {

class TPrefixEdit;
class TStepList;

class TfrmStartWiz : public QDialog {
    Q_OBJECT
public:
    // The settings are loaded already; the controls start from them.
    TfrmStartWiz(config::TConfigManager& config, UserPrompt& prompt, QWidget* parent = nullptr);

    static constexpr int PageCount = 4;
    int Page() const;
    // Shows a page: Back, Next (Finish on the last page) and the step list follow.
    void ShowPage(int page);
    // "&Next >": the next page, or Finish on the last one.
    void Next();
    // Copies the controls into the settings, writes all of them and ends.
    void Finish();
    // Cancel, Escape or closing the window: asks first; on Yes only whether
    // the wizard shows again (and the root values) are written.
    void reject() override;

    // The drawing scales of the screen: pixels per logical inch div 96.
    int ScaleX() const { return sx_; }
    int ScaleY() const { return sy_; }

private:
    QWidget* WelcomePage();
    QWidget* OptionsPage();
    QWidget* HintPage();
    QWidget* SavePage();
    QWidget* ButtonBar();
    void LoadControls();
    void ActivationClicked();
    void HintClicked();
    void SetButtonsEnabled(bool enabled);
    QLabel* Heading(const QString& text);
    QLabel* Text(const QString& text);

    config::TConfigManager& config_;
    UserPrompt& prompt_;
    int sx_ = 1;
    int sy_ = 1;
    double fx_ = 1.0;
    double fy_ = 1.0;

    TStepList* steps_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QRadioButton* prefixKeys_ = nullptr;
    QRadioButton* suffixKeys_ = nullptr;
    TPrefixEdit* prefix_ = nullptr;
    QLabel* prefixLabel_ = nullptr;
    QCheckBox* punctuation_ = nullptr;
    QCheckBox* retype_ = nullptr;
    QCheckBox* noRemove_ = nullptr;
    QCheckBox* showHints_ = nullptr;
    QButtonGroup* positions_ = nullptr;
    QCheckBox* dontShow_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tavlets::startwiz
