// TTavletDragData: a small versioned binary payload written with QDataStream.
//
// Layout (big-endian, QDataStream Qt_6_0): the four bytes "TVDD", quint16
// version 1, the file name as a QByteArray of the path's bytes, quint32 count,
// then count qint32 ids. Nothing may follow.

#include "TTavletDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace tavlets::ui {

namespace {
constexpr char Magic[4] = {'T', 'V', 'D', 'D'};
constexpr quint16 Version = 1;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
} // namespace

const QString TTavletDragData::MimeType = QStringLiteral("application/x-tavlets-tavlets");

QByteArray TTavletDragData::Encode() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out.writeRawData(Magic, sizeof Magic);
    out << Version;
    out << QByteArray(FileName.data(), static_cast<qsizetype>(FileName.size()));
    out << static_cast<quint32>(TavletIds.size());
    for (const std::int32_t id : TavletIds) {
        out << static_cast<qint32>(id);
    }
    return bytes;
}

void TTavletDragData::AddTo(QMimeData& mime) const {
    mime.setData(MimeType, Encode());
}

std::unique_ptr<QMimeData> TTavletDragData::ToMimeData() const {
    auto mime = std::make_unique<QMimeData>();
    AddTo(*mime);
    return mime;
}

std::optional<TTavletDragData> TTavletDragData::Decode(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    char magic[sizeof Magic] = {};
    if (in.readRawData(magic, sizeof magic) != static_cast<int>(sizeof magic) ||
        !std::equal(magic, magic + sizeof magic, Magic)) {
        return std::nullopt;
    }
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok || version != Version) {
        return std::nullopt;
    }
    QByteArray name;
    quint32 count = 0;
    in >> name >> count;
    if (in.status() != QDataStream::Ok || name.isEmpty() || count == 0) {
        return std::nullopt;
    }
    // Each id takes four bytes: a count the rest cannot hold is a damaged payload,
    // refused before anything is allocated for it.
    const qint64 left = bytes.size() - in.device()->pos();
    if (left != static_cast<qint64>(count) * 4) {
        return std::nullopt;
    }
    TTavletDragData data;
    data.FileName.assign(name.constData(), static_cast<std::size_t>(name.size()));
    data.TavletIds.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        in >> id;
        if (id < 0) {
            return std::nullopt;
        }
        data.TavletIds.push_back(id);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    std::vector<std::int32_t> sorted = data.TavletIds;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        return std::nullopt;
    }
    return data;
}

std::optional<TTavletDragData> TTavletDragData::FromMimeData(const QMimeData* mime) {
    if (!HasFormat(mime)) {
        return std::nullopt;
    }
    return Decode(mime->data(MimeType));
}

bool TTavletDragData::HasFormat(const QMimeData* mime) {
    return mime != nullptr && mime->hasFormat(MimeType);
}

} // namespace tavlets::ui
