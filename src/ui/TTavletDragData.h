#pragma once
// The tavlets dragged from the tavlet list to the category tree: the full path
// of the file they belong to and their record ids. They travel as the MIME type
// "application/x-tavlets-tavlets"; anything that does not decode completely is
// refused, so a drop from another program or a damaged payload changes nothing.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace tavlets::ui {

class TTavletDragData {
public:
    static const QString MimeType; // "application/x-tavlets-tavlets"

    std::string FileName;                // full path of the data file, as TDatabase names it
    std::vector<std::int32_t> TavletIds; // record ids, in list order

    // The payload as bytes, and a new QMimeData holding it (the caller, usually
    // a QDrag, takes ownership).
    QByteArray Encode() const;
    std::unique_ptr<QMimeData> ToMimeData() const;
    void AddTo(QMimeData& mime) const;

    // Nothing unless the bytes are a complete, well-formed payload with a file
    // name and at least one id, every id 0 or above and none twice.
    static std::optional<TTavletDragData> Decode(const QByteArray& bytes);
    static std::optional<TTavletDragData> FromMimeData(const QMimeData* mime);
    static bool HasFormat(const QMimeData* mime);
};

} // namespace tavlets::ui
