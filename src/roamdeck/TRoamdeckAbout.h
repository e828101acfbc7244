#pragma once
// The menu's About box: its name, its version, and a link to the maker's
// page that tells whether a newer version exists.

#include <QDialog>

class QLabel;

namespace tavlets::roamdeck {

class TRoamdeckAbout : public QDialog {
    Q_OBJECT
public:
    explicit TRoamdeckAbout(QWidget* parent = nullptr);

    QLabel* lblProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblUpdates = nullptr;
};

} // namespace tavlets::roamdeck
