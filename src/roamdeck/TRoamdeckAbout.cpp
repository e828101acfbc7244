#include "TRoamdeckAbout.h"

#include "TWebPages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavlets::roamdeck {

TRoamdeckAbout::TRoamdeckAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Roamdeck"));
    lblProduct = new QLabel(QStringLiteral("Roamdeck"), this);
    QFont big = lblProduct->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblProduct->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(ROAMDECK_VERSION), this);
    auto* what = new QLabel(QStringLiteral("Portable Applications: starts the programs on this "
                                           "drive."),
                            this);
    what->setWordWrap(true);
    const QString page =
        QString::fromStdString(ui::UpdatePageAddress(std::string("v") + ROAMDECK_VERSION));
    lblUpdates = new QLabel(QStringLiteral("<a href=\"%1\">Check for updates</a>").arg(page), this);
    lblUpdates->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblProduct);
    column->addWidget(lblVersion);
    column->addWidget(what);
    column->addWidget(lblUpdates);
    column->addWidget(buttons);
}

} // namespace tavlets::roamdeck
