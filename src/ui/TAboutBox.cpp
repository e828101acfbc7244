// TAboutBox.

#include "TAboutBox.h"

#include "TWebPages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavlets::ui {

TAboutBox::TAboutBox(const std::string& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tavlets"));
    lblProduct = new QLabel(QStringLiteral("Tavlets"), this);
    QFont big = lblProduct->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblProduct->setFont(big);
    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromStdString(version), this);
    auto* what = new QLabel(
        QStringLiteral("Types the text you stored under a short name when you type the name."),
        this);
    what->setWordWrap(true);
    const QString site = QString::fromUtf8(kMakerSite);
    lblSite = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site), this);
    lblSite->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblProduct, 0, Qt::AlignHCenter);
    layout->addWidget(lblVersion, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(what);
    layout->addWidget(lblSite, 0, Qt::AlignHCenter);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

} // namespace tavlets::ui
