// The payload of tavlets dragged from the list: it survives the trip through
// QMimeData and anything incomplete or damaged is refused.

#include "TTavletDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>

using tavlets::ui::TTavletDragData;

namespace {

TTavletDragData Sample() {
    TTavletDragData d;
    d.FileName = "/home/ann/T\xC3\xA4vlets/work file.tvx";
    d.TavletIds = {7, 0, 1234567, 3};
    return d;
}

// A payload written field by field, so a test can damage one field.
QByteArray Build(const std::function<void(QDataStream&)>& write) {
    // The stream writes straight into bytes, and the version is pinned so the layout of these
    // hand-written payloads does not follow whatever default Qt picks.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    write(out);
    return bytes;
}

// The magic goes out as four raw bytes with no length prefix, unlike the QByteArray fields written
// after it with operator<<; version 1 matches the damaged cases that differ from a good payload in
// only one later field.
void Head(QDataStream& out, quint16 version = 1) {
    out.writeRawData("TVDD", 4);
    out << version;
}

} // namespace

TEST(TavletDragData, RoundTripThroughMimeDataKeepsPathBytesAndIdOrder) {
    const TTavletDragData sent = Sample();
    const auto mime = sent.ToMimeData();
    // The type string is spelled out here, so renaming MimeType without updating drop targets
    // makes this test fail.
    ASSERT_TRUE(mime->hasFormat("application/x-tavlets-tavlets"));
    ASSERT_TRUE(TTavletDragData::HasFormat(mime.get()));

    const auto got = TTavletDragData::FromMimeData(mime.get());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->FileName, sent.FileName);
    EXPECT_EQ(got->TavletIds, sent.TavletIds);
}

TEST(TavletDragData, OtherFormatsAndNoDataAreRefused) {
    // A null pointer is refused by both calls, not dereferenced.
    EXPECT_FALSE(TTavletDragData::HasFormat(nullptr));
    EXPECT_FALSE(TTavletDragData::FromMimeData(nullptr).has_value());

    QMimeData text;
    text.setText("7,0,3");
    EXPECT_FALSE(TTavletDragData::HasFormat(&text));
    EXPECT_FALSE(TTavletDragData::FromMimeData(&text).has_value());

    QMimeData empty;
    // The right format with zero bytes still has nothing to decode, so it is refused like a
    // foreign format.
    empty.setData(TTavletDragData::MimeType, QByteArray());
    EXPECT_FALSE(TTavletDragData::FromMimeData(&empty).has_value());
}

TEST(TavletDragData, DamagedPayloadsAreRefused) {
    const QByteArray good = Sample().Encode();
    // This guard proves the good payload decodes, so each refusal below comes from its one change
    // alone.
    ASSERT_TRUE(TTavletDragData::Decode(good).has_value());

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut short by one byte", good.left(good.size() - 1)},
        {"cut inside the name", good.left(12)},
        {"a trailing byte", good + QByteArray(1, '\0')},
        {"wrong magic", Build([](QDataStream& o) {
             // Only the last magic byte differs from a good head; every later field is valid.
             o.writeRawData("TVDX", 4);
             o << quint16(1) << QByteArray("/a.tvx") << quint32(1) << qint32(1);
         })},
        {"unknown version", Build([](QDataStream& o) {
             Head(o, 2);
             o << QByteArray("/a.tvx") << quint32(1) << qint32(1);
         })},
        {"empty file name", Build([](QDataStream& o) {
             Head(o);
             o << QByteArray() << quint32(1) << qint32(1);
         })},
        {"no ids", Build([](QDataStream& o) {
             Head(o);
             o << QByteArray("/a.tvx") << quint32(0);
         })},
        {"count larger than the ids present", Build([](QDataStream& o) {
             Head(o);
             // A count near four billion is followed by a single id, so decoding runs out of data
             // long before the count is met.
             o << QByteArray("/a.tvx") << quint32(0xFFFFFFF0u) << qint32(1);
         })},
        {"negative id", Build([](QDataStream& o) {
             Head(o);
             o << QByteArray("/a.tvx") << quint32(2) << qint32(1) << qint32(-1);
         })},
        {"the same id twice", Build([](QDataStream& o) {
             Head(o);
             // Id 4 appears twice, two apart, so the check must look beyond neighbouring ids.
             o << QByteArray("/a.tvx") << quint32(3) << qint32(4) << qint32(5) << qint32(4);
         })},
    };
    for (const Case& c : cases) {
        // The case name is printed on failure, showing which damage got through.
        EXPECT_FALSE(TTavletDragData::Decode(c.bytes).has_value()) << c.what;
    }
}
