#pragma once
// "Tavlet Settings": whether a tavlet follows the global case and removal
// settings or its own, and (through "Advanced Settings") its playback method
// and keystroke delay.

#include "TfrmAdvanced.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tavlets::ui {

class TfrmTavletSettings : public QDialog {
    Q_OBJECT
public:
    TfrmTavletSettings(QWidget* parent, const TTavletOptions& shown,
                       const TGlobalTavletSettings& global);

    // The options confirmed with OK; nothing on Cancel.
    static std::optional<TTavletOptions> Execute(QWidget* parent, const TTavletOptions& shown,
                                                 const TGlobalTavletSettings& global);
    // For the editor: shows the head's settings and, on OK with anything
    // changed, writes them all into the head. True when the head changed
    // byte by byte.
    static bool Execute(QWidget* parent, TTavletHead& head, const TGlobalTavletSettings& global);

    TTavletOptions Options() const;
    void AdvancedClicked();
    static constexpr const char* kHelpTopic = "Tavlet_Settings";

    // The Advanced step; by default the dialog. Tests replace it.
    std::function<std::optional<TAdvancedValues>(const TAdvancedValues&)> runAdvanced;

    QRadioButton* rbGlobal = nullptr;
    QRadioButton* rbCustom = nullptr;
    QGroupBox* grpCase = nullptr;
    QRadioButton* rbCaseFirst = nullptr;
    QRadioButton* rbCaseExact = nullptr;
    QRadioButton* rbCaseNone = nullptr;
    QCheckBox* cbxNoLower = nullptr;
    QGroupBox* grpOther = nullptr;
    QCheckBox* cbxNoRemove = nullptr;
    QPushButton* btnAdvanced = nullptr;

private:
    void UpdateControls();

    TAdvancedValues advanced_;
};

} // namespace tavlets::ui
