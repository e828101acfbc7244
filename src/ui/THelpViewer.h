#pragma once
// The help window: one page of the help at a time, links between pages,
// Back, Forward and Contents. It is not modal; while a modal dialog is open
// the window belongs to that dialog so that it can be read and scrolled.

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace tavlets::ui {

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // Shows the page file at the anchor (empty: the top).
    void ShowPage(const QString& path, const QString& anchor);
    // Shown, raised and activated; taken over by the modal dialog open now.
    void Present();

    QTextBrowser* Browser() const { return browser_; }
    QPushButton* ContentsButton() const { return contents_; }
    // The page shown: a local file path without the anchor.
    QString PagePath() const;
    QString Anchor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the window, as it closes the dialogs it explains.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetOwner(QWidget* owner);

    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* contents_ = nullptr;
    QPointer<QWidget> owner_;
};

} // namespace tavlets::ui
