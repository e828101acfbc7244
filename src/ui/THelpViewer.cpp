// THelpViewer.

#include "THelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tavlets::ui {

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Tavlets Help"));
    setAttribute(Qt::WA_QuitOnClose, false);

    contents_ = new QPushButton(QStringLiteral("&Contents"), this);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    forward_ = new QPushButton(QStringLiteral("&Forward"), this);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpText"));
    // Links to the web site go to the browser; links between pages stay here.
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(contents_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileInfo(PagePath()).absolutePath();
        ShowPage(QDir(folder).filePath(QStringLiteral("Contents.htm")), {});
    });
    resize(640, 520);
}

void THelpViewer::ShowPage(const QString& path, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    // The browser scrolls to the anchor, also once it is first laid out.
    browser_->setSource(url);
}

QString THelpViewer::PagePath() const {
    return browser_->source().toLocalFile();
}

QString THelpViewer::Anchor() const {
    return browser_->source().fragment();
}

void THelpViewer::Present() {
    // A window outside the open modal dialog would not take the mouse or the
    // keys until the dialog closes.
    QWidget* modal = QApplication::activeModalWidget();
    SetOwner(modal != this ? modal : nullptr);
    show();
    raise();
    activateWindow();
}

void THelpViewer::SetOwner(QWidget* owner) {
    if (owner == owner_) {
        return;
    }
    const bool visible = isVisible();
    const QRect place = geometry();
    if (owner_) {
        owner_->removeEventFilter(this);
    }
    owner_ = owner;
    setParent(owner, Qt::Window);
    if (owner) {
        owner->installEventFilter(this);
    }
    if (visible) {
        setGeometry(place);
        show();
    }
}

void THelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpViewer::eventFilter(QObject* watched, QEvent* event) {
    // The dialog closes: the window stays open on its own.
    if (watched == owner_ && event->type() == QEvent::Hide) {
        SetOwner(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlets::ui
