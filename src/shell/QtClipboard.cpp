#include "QtClipboard.h"

#include "TSelectionFetches.h"

#include "common/TCodePage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavlets::shell {

namespace {

QString FromAnsi(std::string_view text) {
    return QString::fromStdString(AnsiCodePage().ToUtf8(text));
}

} // namespace

QtClipboard::QtClipboard() : fetches_(TSelectionFetches::Install()) {}

QtClipboard::~QtClipboard() = default;

bool QtClipboard::SetText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(FromAnsi(text));
    return true;
}

bool QtClipboard::SetRichText(std::string_view rtf, std::string_view plain) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    auto* data = new QMimeData;
    const QByteArray document(rtf.data(), qsizetype(rtf.size()));
    data->setData(QStringLiteral("text/rtf"), document);
    data->setData(QStringLiteral("application/rtf"), document);
    data->setText(FromAnsi(plain));
    clipboard->setMimeData(data); // the clipboard owns it
    return true;
}

bool QtClipboard::SetPrimary(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection()) {
        return false;
    }
    clipboard->setText(FromAnsi(text), QClipboard::Selection);
    return true;
}

std::optional<std::uint32_t> QtClipboard::Fetches() {
    return fetches_ ? std::optional<std::uint32_t>(fetches_->Count()) : std::nullopt;
}

} // namespace tavlets::shell
