#pragma once
// "Advanced Settings": a tavlet's playback method and keystroke delay, each
// editable only when the global settings leave it to the tavlet.

#include "TTavletOptions.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavlets::ui {

struct TAdvancedValues {
    bool useClipboard = false;
    std::uint32_t keyDelay = 0;
    bool operator==(const TAdvancedValues&) const = default;
};

class TfrmAdvanced : public QDialog {
    Q_OBJECT
public:
    TfrmAdvanced(QWidget* parent, const TAdvancedValues& values,
                 const TGlobalTavletSettings& global);

    // The values confirmed with OK; nothing on Cancel.
    static std::optional<TAdvancedValues> Execute(QWidget* parent, const TAdvancedValues& values,
                                                  const TGlobalTavletSettings& global);

    TAdvancedValues Values() const;
    static constexpr const char* kHelpTopic = "Tavlet_Settings.htm#AdvancedSettings";

    QLabel* lblNote = nullptr;
    QRadioButton* rbClipboard = nullptr;
    QRadioButton* rbKeyboard = nullptr;
    QLabel* lblDelay = nullptr;
    QLineEdit* edtDelay = nullptr;
    QLabel* lblMicroseconds = nullptr;
};

} // namespace tavlets::ui
