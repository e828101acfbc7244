#pragma once
// The notification-area icon of the main program: one of three pictures
// ("enabled", "disabled" while suspended, "running" during a playback), the
// application title as tip, and click events. Setting Active again re-shows
// the icon, so a changed picture or tip appears.

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSystemTrayIcon>
#include <array>

namespace tavlets::shell {

enum class TrayPicture { Enabled, Disabled, Running };

class TTaskIcon : public QObject {
    Q_OBJECT
public:
    explicit TTaskIcon(QObject* parent = nullptr);

    void SetActive(bool active);
    bool Active() const { return active_; }
    void SetPicture(TrayPicture picture);
    TrayPicture Picture() const { return picture_; }
    // At most 63 characters are kept.
    void SetToolTip(const QString& tip);
    QString ToolTip() const { return tray_.toolTip(); }
    void SetMenu(QMenu* menu) { tray_.setContextMenu(menu); }
    QSystemTrayIcon& Tray() { return tray_; }

    static QIcon PictureIcon(TrayPicture picture);
    // One picture at one size in pixels (also for the installed icons).
    static QPixmap PicturePixmap(TrayPicture picture, int size);

signals:
    void Clicked();
    void DoubleClicked();
    void RightClicked(const QPoint& position);

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    // Each picture is drawn once: a playback shows two of them.
    const QIcon& Icon(TrayPicture picture);

    std::array<QIcon, 3> icons_;
    QSystemTrayIcon tray_;
    bool active_ = false;
    TrayPicture picture_ = TrayPicture::Enabled;
};

} // namespace tavlets::shell
