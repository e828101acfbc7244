#pragma once
// The About box: the program's name, its version and the maker's site.

#include <QDialog>

#include <string>

class QLabel;

namespace tavlets::ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const std::string& version, QWidget* parent = nullptr);

    QLabel* lblProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblSite = nullptr;
};

} // namespace tavlets::ui
