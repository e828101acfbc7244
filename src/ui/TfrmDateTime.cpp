#include "TfrmDateTime.h"

#include "DialogSupport.h"
#include "THelp.h"
#include "common/TCodePage.h"
#include "common/TDateTime.h"
#include "common/UserPrompt.h"
#include "engine/DateTimeTags.h"
#include "engine/FormatDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <charconv>
#include <cstdio>

namespace tavlets::ui {

namespace {

constexpr char kSoh = '\x01';
constexpr std::size_t kNameWidth = 16;

// A box's whole number; nothing when it is blank or holds anything but digits.
std::optional<long> Number(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::string Padded(long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", width, value);
    return buffer;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Row(std::string_view name, const std::string& example) {
    std::string row(name);
    row.resize(std::max(kNameWidth, row.size()), ' ');
    return row + example;
}

const char* const kAdjustMessages[apCount] = {
    "You must specify a day adjustment.", "You must specify a month adjustment.",
    "You must specify an hour adjustment.", "You must specify a minute adjustment."};

} // namespace

TDialogCheck<std::string> DateTimeCommand(const TDateTimeChoice& c) {
    using Check = TDialogCheck<std::string>;
    switch (c.kind) {
    case TDateTimeKind::Date: {
        const auto days = Number(c.days);
        if (!days) {
            return Check::Refuse("YOu must specify a day adjustment.", dtbDays);
        }
        return Check::Accept("<" + std::string(engine::DateTags().at(c.dateRow)) + "{" +
                             (c.noLeadingZeros ? "N" : "Y") + (c.future ? "F" : "P") +
                             Padded(*days, 3) + "}>");
    }
    case TDateTimeKind::Time:
        return Check::Accept("<" + std::string(engine::TimeTags().at(c.timeRow)) + "{" +
                             (c.noLeadingZeros ? "N" : "Y") + "}>");
    case TDateTimeKind::Custom:
        break;
    }
    if (Trimmed(c.format).empty()) {
        return Check::Refuse("You must specify a format.", dtbFormat);
    }
    std::string command = "<DT:" + c.format + kSoh + "F:00:";
    switch (c.when) {
    case TCustomWhen::Current:
        return Check::Accept(command + "1:>");
    case TCustomWhen::Specific:
        return Check::Accept(command + "2:" + c.specificDate + kSoh + c.specificTime + ">");
    case TCustomWhen::Adjust:
        break;
    }
    command += "3:";
    for (int part = 0; part < apCount; ++part) {
        const auto value = Number(c.adjust[part]);
        if (!value) {
            return Check::Refuse(kAdjustMessages[part], dtbAdjust0 + part);
        }
        command += std::string("{") + (c.adjustFuture[part] ? "F" : "P") + Padded(*value, 5) + "}";
    }
    return Check::Accept(command + ">");
}

std::vector<std::string> DateRows(int twoDigitYear) {
    // The examples are stored in English for a Monday, March 19.
    const engine::TFormatSettings english;
    const TDateTime example = EncodeDate(2057, 3, 19);
    const std::string yy = Padded(twoDigitYear % 100, 2);
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < engine::kDateTagCount; ++i) {
        std::string text = engine::FormatDateTag(i, example, true, english);
        for (auto at = text.find("57"); at != std::string::npos; at = text.find("57", at + 2)) {
            text.replace(at, 2, yy);
        }
        rows.push_back(Row(engine::DateTags()[i], text));
    }
    return rows;
}

std::vector<std::string> TimeRows() {
    const TDateTime example = EncodeTime(15, 4, 23, 0);
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < engine::kTimeTagCount; ++i) {
        rows.push_back(Row(engine::TimeTags()[i], engine::FormatTimeTag(i, example, true)));
    }
    return rows;
}

TfrmDateTime::TfrmDateTime(QWidget* parent, UserPrompt& prompt, const engine::TFormatSettings& fs)
    : QDialog(parent), prompt_(prompt), fs_(fs) {
    InstallHelpKey(this, [this] { return HelpTopic(); });
    setWindowTitle(QStringLiteral("Date/Time"));
    const auto utf8 = [](const std::string& ansi) { return Q(AnsiCodePage().ToUtf8(ansi)); };

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    rbDate = new QRadioButton(QStringLiteral("Preformatted &Date"), options);
    rbTime = new QRadioButton(QStringLiteral("Preformatted &Time"), options);
    rbCustom = new QRadioButton(QStringLiteral("&Custom Date/Time"), options);
    rbDate->setChecked(true);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(rbDate);
    optionsLayout->addWidget(rbTime);
    optionsLayout->addWidget(rbCustom);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lstDates = new QListWidget(this);
    lstDates->setFont(fixed);
    for (const std::string& row : DateRows(QDate::currentDate().year() % 100)) {
        lstDates->addItem(Q(row));
    }
    lstDates->setCurrentRow(0);
    lstTimes = new QListWidget(this);
    lstTimes->setFont(fixed);
    for (const std::string& row : TimeRows()) {
        lstTimes->addItem(Q(row));
    }
    lstTimes->setCurrentRow(1);

    auto* custom = new QWidget(this);
    cmbFormat = new QComboBox(custom);
    cmbFormat->setEditable(true);
    for (const std::string* f :
         {&fs.LongDateFormat, &fs.ShortDateFormat, &fs.LongTimeFormat, &fs.ShortTimeFormat}) {
        cmbFormat->addItem(utf8(*f));
    }
    cmbFormat->setEditText(QString());
    rbCurrent = new QRadioButton(QStringLiteral("Use Current Date / Time"), custom);
    rbSpecific = new QRadioButton(QStringLiteral("Specific Date / Time"), custom);
    rbAdjust = new QRadioButton(QStringLiteral("Adjust Current Date / Time"), custom);
    rbCurrent->setChecked(true);
    dtpDate = new QDateEdit(QDate::currentDate(), custom);
    dtpDate->setCalendarPopup(true);
    dtpTime = new QTimeEdit(QTime::currentTime(), custom);
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* customLayout = new QGridLayout(custom);
    customLayout->addWidget(new QLabel(QStringLiteral("Format:"), custom), 0, 0);
    customLayout->addWidget(cmbFormat, 0, 1, 1, 4);
    customLayout->addWidget(rbCurrent, 1, 0, 1, 5);
    customLayout->addWidget(rbSpecific, 2, 0, 1, 2);
    customLayout->addWidget(dtpDate, 2, 2);
    customLayout->addWidget(dtpTime, 2, 3);
    customLayout->addWidget(rbAdjust, 3, 0, 1, 5);
    const char* const labels[apCount] = {"Days:", "Months:", "Hours:", "Minutes:"};
    for (int part = 0; part < apCount; ++part) {
        edtAdjust[part] = new QLineEdit(QStringLiteral("0"), custom);
        edtAdjust[part]->setMaxLength(5);
        edtAdjust[part]->setValidator(new DigitsValidator(edtAdjust[part]));
        cmbAdjust[part] = new QComboBox(custom);
        cmbAdjust[part]->addItems({QStringLiteral("Past"), QStringLiteral("Future")});
        const int row = 4 + part / 2;
        const int col = (part % 2) * 3;
        customLayout->addWidget(new QLabel(QString::fromLatin1(labels[part]), custom), row, col);
        customLayout->addWidget(edtAdjust[part], row, col + 1);
        customLayout->addWidget(cmbAdjust[part], row, col + 2);
    }

    panels_ = new QStackedWidget(this);
    panels_->addWidget(lstDates);
    panels_->addWidget(lstTimes);
    panels_->addWidget(custom);

    zerosRow_ = new QWidget(this);
    cbxNoZeros = new QCheckBox(QStringLiteral("Do not show leading &Zeros"), zerosRow_);
    cbxNoZeros->setChecked(true);
    daysRow_ = new QWidget(zerosRow_);
    edtDays = new QLineEdit(QStringLiteral("0"), daysRow_);
    edtDays->setMaxLength(3);
    edtDays->setValidator(new DigitsValidator(edtDays));
    edtDays->setMaximumWidth(50);
    rbFuture = new QRadioButton(QStringLiteral("&Future"), daysRow_);
    rbPast = new QRadioButton(QStringLiteral("&Past"), daysRow_);
    rbFuture->setChecked(true);
    auto* daysLayout = new QHBoxLayout(daysRow_);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->addWidget(new QLabel(QStringLiteral("Set"), daysRow_));
    daysLayout->addWidget(edtDays);
    daysLayout->addWidget(new QLabel(QStringLiteral("days into"), daysRow_));
    daysLayout->addWidget(rbFuture);
    daysLayout->addWidget(rbPast);
    auto* zerosLayout = new QHBoxLayout(zerosRow_);
    zerosLayout->setContentsMargins(0, 0, 0, 0);
    zerosLayout->addWidget(cbxNoZeros);
    zerosLayout->addStretch(1);
    zerosLayout->addWidget(daysRow_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(panels_, 1);
    layout->addWidget(zerosRow_);
    layout->addWidget(OkCancelButtons(this));

    for (QRadioButton* b : {rbDate, rbTime, rbCustom, rbCurrent, rbSpecific, rbAdjust}) {
        connect(b, &QRadioButton::toggled, this, &TfrmDateTime::UpdateControls);
    }
    connect(lstDates, &QListWidget::itemDoubleClicked, this, &TfrmDateTime::accept);
    connect(lstTimes, &QListWidget::itemDoubleClicked, this, &TfrmDateTime::accept);
    UpdateControls();
}

void TfrmDateTime::UpdateControls() {
    const int panel = rbDate->isChecked() ? 0 : rbTime->isChecked() ? 1 : 2;
    panels_->setCurrentIndex(panel);
    zerosRow_->setVisible(panel != 2);
    daysRow_->setVisible(panel == 0);
    dtpDate->setEnabled(rbSpecific->isChecked());
    dtpTime->setEnabled(rbSpecific->isChecked());
    for (int part = 0; part < apCount; ++part) {
        edtAdjust[part]->setEnabled(rbAdjust->isChecked());
        cmbAdjust[part]->setEnabled(rbAdjust->isChecked());
    }
}

std::string TfrmDateTime::HelpTopic() const {
    return rbDate->isChecked() ? "Dates" : rbTime->isChecked() ? "Times" : "Custom_Date_Time";
}

TDateTimeChoice TfrmDateTime::Choice() const {
    TDateTimeChoice c;
    c.kind = rbDate->isChecked()   ? TDateTimeKind::Date
             : rbTime->isChecked() ? TDateTimeKind::Time
                                   : TDateTimeKind::Custom;
    c.dateRow = std::max(lstDates->currentRow(), 0);
    c.timeRow = std::max(lstTimes->currentRow(), 0);
    c.noLeadingZeros = cbxNoZeros->isChecked();
    c.days = S(edtDays->text());
    c.future = rbFuture->isChecked();
    c.format = S(cmbFormat->currentText());
    c.when = rbCurrent->isChecked()    ? TCustomWhen::Current
             : rbSpecific->isChecked() ? TCustomWhen::Specific
                                       : TCustomWhen::Adjust;
    const QDate d = dtpDate->date();
    const QTime t = dtpTime->time();
    const auto utf8 = [](const std::string& ansi) { return AnsiCodePage().ToUtf8(ansi); };
    c.specificDate = utf8(
        engine::FormatDateTime(fs_.ShortDateFormat, EncodeDate(d.year(), d.month(), d.day()), fs_));
    c.specificTime = utf8(engine::FormatDateTime(
        fs_.LongTimeFormat, EncodeTime(t.hour(), t.minute(), t.second(), 0), fs_));
    for (int part = 0; part < apCount; ++part) {
        c.adjust[part] = S(edtAdjust[part]->text());
        c.adjustFuture[part] = cmbAdjust[part]->currentIndex() == 1;
    }
    return c;
}

QWidget* TfrmDateTime::BoxOf(int field) const {
    if (field == dtbDays) {
        return edtDays;
    }
    if (field == dtbFormat) {
        return cmbFormat;
    }
    if (field >= dtbAdjust0 && field < int(dtbAdjust0) + int(apCount)) {
        return edtAdjust[field - dtbAdjust0];
    }
    return nullptr;
}

bool TfrmDateTime::TryAccept() {
    const auto check = DateTimeCommand(Choice());
    if (!check.Ok()) {
        ShowRefusal(prompt_, ProgramName() + " frmDateTime Error",
                    check.message + "\r\nPlease correct.", BoxOf(check.field));
        return false;
    }
    result_ = *check.value;
    return true;
}

void TfrmDateTime::accept() {
    if (TryAccept()) {
        QDialog::accept();
    }
}

std::optional<std::string> TfrmDateTime::Execute(QWidget* parent, UserPrompt& prompt,
                                                 const engine::TFormatSettings& fs) {
    TfrmDateTime dialog(parent, prompt, fs);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

} // namespace tavlets::ui
