#pragma once
// "Program Launch Preferences": a program's PortableApp.ini values edited.
// OK and Apply write them to the file and then change the program's entry
// (its name, description and AutoRun); the new Exe counts from the next
// start. Cancel closes without writing.

#include "TProgramsRec.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlets::roamdeck {

class RoamdeckSettings;

class TfrmProgPrefs : public QDialog {
    Q_OBJECT
public:
    // settings: where the dialog's place is kept (may be null);
    // programFolder: where the help pages are looked for.
    TfrmProgPrefs(TProgramsRec& program, RoamdeckSettings* settings, std::string programFolder,
                  QWidget* parent = nullptr);

    // The values of the file (when it is there) into the boxes.
    void GetPreferences();
    // The boxes into the file, then into the entry; false (after saying
    // why) when the file could not be written: the entry stays as it was.
    bool SetPreferences();

    QLabel* lblHeading = nullptr;
    QLabel* lblIniPath = nullptr;
    QLineEdit* edtExe = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtDescription = nullptr;
    QCheckBox* chkAutoRun = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;

signals:
    // The entry was changed by OK or Apply.
    void Applied();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ShowHeading();

    TProgramsRec& program_;
    RoamdeckSettings* settings_;
    std::string programFolder_;
    bool placed_ = false;
};

} // namespace tavlets::roamdeck
