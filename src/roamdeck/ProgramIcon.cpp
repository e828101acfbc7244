#include "ProgramIcon.h"

#include "FileStart.h"
#include "PortableAppIni.h"

#include "config/KeyFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <filesystem>

namespace tavlets::roamdeck {

namespace {

QIcon FromFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QIcon icon(path);
    return icon.availableSizes().isEmpty() && icon.pixmap(32, 32).isNull() ? QIcon() : icon;
}

QIcon Letter(const QString& text, const QColor& fill) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon DesktopEntryIcon(const TProgramsRec& program) {
    const std::string text = ReadFileStart(program.program, kMaxIniBytes).value_or(std::string());
    const auto name = config::KeyFile(text).Get("Desktop Entry", "Icon");
    if (!name || name->empty()) {
        return {};
    }
    const QString value = QString::fromStdString(*name);
    if (value.contains(QLatin1Char('/'))) {
        const QString path =
            QFileInfo(value).isAbsolute() ? value : QString::fromStdString(program.folder) + value;
        return FromFile(path);
    }
    return QIcon::fromTheme(value);
}

} // namespace

QIcon ProgramIcon(const TProgramsRec& program) {
    const QString file = QString::fromStdString(program.program);
    QIcon icon;
    if (file.endsWith(QStringLiteral(".desktop"))) {
        icon = DesktopEntryIcon(program);
    } else {
        const QFileInfo info(file);
        const QString stem = info.dir().filePath(info.completeBaseName());
        const QString folder = QString::fromStdString(program.folder);
        for (const QString& path :
             {stem + ".png", stem + ".svg", stem + ".ico", stem + ".xpm",
              folder + "App/AppInfo/appicon_32.png", folder + "App/AppInfo/appicon.png",
              folder + "App/AppInfo/appicon.ico"}) {
            icon = FromFile(path);
            if (!icon.isNull()) {
                break;
            }
        }
    }
    if (icon.isNull()) {
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    }
    if (icon.isNull()) {
        const QString name = QString::fromStdString(program.name).trimmed();
        icon = Letter(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(),
                      QColor(0x45, 0x6f, 0x9e));
    }
    return icon;
}

QIcon RoamdeckIcon() {
    return Letter(QStringLiteral("R"), QColor(0x1f, 0x5f, 0x8b));
}

} // namespace tavlets::roamdeck
