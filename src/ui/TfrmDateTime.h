#pragma once
// "Date/Time": builds a preformatted date or time command, or a custom
// date/time command ("<DT:" format SOH "F:00:" kind ":" value ">").

#include "TDialogCheck.h"
#include "engine/TFormatSettings.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;
class QWidget;

namespace tavlets {
class UserPrompt;
}

namespace tavlets::ui {

enum class TDateTimeKind { Date, Time, Custom };
enum class TCustomWhen { Current, Specific, Adjust };

// Adjustment groups of the custom command, in the order they are written.
enum TAdjustPart { apDays, apMonths, apHours, apMinutes, apCount };

// The boxes a refusal can point at.
enum TDateTimeBox { dtbDays, dtbFormat, dtbAdjust0 /* + TAdjustPart */ };

struct TDateTimeChoice {
    TDateTimeKind kind = TDateTimeKind::Date;
    int dateRow = 0; // 0..54
    int timeRow = 1; // 0..25
    bool noLeadingZeros = true;
    std::string days = "0"; // days box
    bool future = true;

    std::string format; // custom format
    TCustomWhen when = TCustomWhen::Current;
    std::string specificDate; // in the locale's short date format
    std::string specificTime; // in the locale's long time format
    std::array<std::string, apCount> adjust = {"0", "0", "0", "0"};
    std::array<bool, apCount> adjustFuture = {false, false, false, false}; // "Past" at first
};

// The command the choice stands for, or the refusal.
TDialogCheck<std::string> DateTimeCommand(const TDateTimeChoice& choice);

// The rows of the two lists: the name padded to 16 characters, then an
// example for March 19 (a Monday) of this century's year twoDigitYear, or
// for the time 15:04:23.
std::vector<std::string> DateRows(int twoDigitYear);
std::vector<std::string> TimeRows();

class TfrmDateTime : public QDialog {
    Q_OBJECT
public:
    TfrmDateTime(QWidget* parent, UserPrompt& prompt, const engine::TFormatSettings& fs);

    // The command to insert; nothing on Cancel.
    static std::optional<std::string> Execute(QWidget* parent, UserPrompt& prompt,
                                              const engine::TFormatSettings& fs);

    // The choice the controls show.
    TDateTimeChoice Choice() const;
    // OK's check: false (after the refusal box) keeps the dialog open.
    bool TryAccept();
    const std::string& Result() const { return result_; }
    // "Dates", "Times" or "Custom_Date_Time".
    std::string HelpTopic() const;

    QRadioButton* rbDate = nullptr;
    QRadioButton* rbTime = nullptr;
    QRadioButton* rbCustom = nullptr;
    QListWidget* lstDates = nullptr;
    QListWidget* lstTimes = nullptr;
    QCheckBox* cbxNoZeros = nullptr;
    QLineEdit* edtDays = nullptr;
    QRadioButton* rbFuture = nullptr;
    QRadioButton* rbPast = nullptr;
    QComboBox* cmbFormat = nullptr;
    QRadioButton* rbCurrent = nullptr;
    QRadioButton* rbSpecific = nullptr;
    QRadioButton* rbAdjust = nullptr;
    QDateEdit* dtpDate = nullptr;
    QTimeEdit* dtpTime = nullptr;
    std::array<QLineEdit*, apCount> edtAdjust{};
    std::array<QComboBox*, apCount> cmbAdjust{};

public slots:
    void accept() override;

private:
    void UpdateControls();
    QWidget* BoxOf(int field) const;

    UserPrompt& prompt_;
    engine::TFormatSettings fs_;
    QStackedWidget* panels_ = nullptr;
    QWidget* zerosRow_ = nullptr;
    QWidget* daysRow_ = nullptr;
    std::string result_;
};

} // namespace tavlets::ui
