// tavlets_icons: draws the installed icons into a folder laid out as the
// hicolor icon theme: the application icon, the tray pictures and the icon of
// tavlet files, at the theme's usual sizes. Run by the build; not installed.

#include "shell/TTaskIcon.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <iostream>

namespace {

using tavlets::shell::TrayPicture;
using tavlets::shell::TTaskIcon;

bool Save(const QPixmap& pixmap, const QString& folder, int size, const QString& context,
          const QString& name) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/%3").arg(folder).arg(size).arg(context);
    if (!QDir().mkpath(dir) || !pixmap.save(dir + "/" + name + ".png", "PNG")) {
        std::cerr << "tavlets_icons: cannot write " << dir.toStdString() << "/"
                  << name.toStdString() << ".png\n";
        return false;
    }
    return true;
}

// A page with a folded corner and the program's picture on it.
QPixmap FileIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = size * 0.14, right = size * 0.86, top = size * 0.04, bottom = size * 0.96;
    const double fold = size * 0.22;
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max(1.0, size / 32.0)));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawLine(QPointF(right - fold, top), QPointF(right - fold, top + fold));
    painter.drawLine(QPointF(right - fold, top + fold), QPointF(right, top + fold));
    const int inner = std::max(8, size / 2);
    painter.drawPixmap((size - inner) / 2, int(size * 0.36),
                       TTaskIcon::PicturePixmap(TrayPicture::Enabled, inner));
    painter.end();
    return pixmap;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tavlets_icons <folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        ok = ok &&
             Save(TTaskIcon::PicturePixmap(TrayPicture::Enabled, size), folder, size,
                  QStringLiteral("apps"), QStringLiteral("com.penwright.Tavlets")) &&
             Save(FileIcon(size), folder, size, QStringLiteral("mimetypes"),
                  QStringLiteral("application-x-tavlets"));
    }
    const std::pair<TrayPicture, const char*> tray[] = {{TrayPicture::Enabled, "enabled"},
                                                        {TrayPicture::Disabled, "disabled"},
                                                        {TrayPicture::Running, "running"}};
    for (int size : {16, 22, 24, 32, 48}) {
        for (const auto& [picture, name] : tray) {
            ok = ok &&
                 Save(TTaskIcon::PicturePixmap(picture, size), folder, size,
                      QStringLiteral("status"), QStringLiteral("com.penwright.Tavlets-") + name);
        }
    }
    return ok ? 0 : 1;
}
