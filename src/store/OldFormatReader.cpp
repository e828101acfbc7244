#include "OldFormatReader.h"

#include "DataFileFormat.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace tavlets::store {

namespace {

constexpr std::size_t TextFieldSize = 3001;

// Where the fields of one record lie; -1 = the format has no such field.
struct OldLayout {
    int name;
    int nameLength; // 10 or 32 characters
    int enabled;
    int replLen; // 16-bit; -1: the length of the text
    int text;
    int useClipboard;
    int caseMode;
    int keyDelay;
    int useGlobal;
    int noRemove;
    int suffixMask;
    int baseWord;
    int customSuffix;
    int suffixText;
    int noLower;
};

constexpr OldLayout Layout1000{3, 10, 14, -1, 17, 3018, 3019, 3021, 3023, 3024, -1, -1, -1, -1, -1};
constexpr OldLayout Layout2001{0,    10,   11,   -1,   14,   3015, 3016, 3018,
                               3020, 3021, 3022, 3024, 3050, 3051, -1};
constexpr OldLayout Layout2002{0,    32,   33,   34,   36,   3037, 3038, 3040,
                               3042, 3043, 3044, 3046, 3072, 3073, 3385};

const OldLayout* LayoutOf(int version) {
    switch (version) {
    case 1000:
        return &Layout1000;
    case 2001:
        return &Layout2001;
    case 2002:
        return &Layout2002;
    default:
        return nullptr;
    }
}

std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::uint64_t OldRecordSize(int version) {
    switch (version) {
    case 1000:
        return Version1000RecordSize;
    case 2001:
        return Version2001RecordSize;
    case 2002:
        return Version2002RecordSize;
    default:
        return 0;
    }
}

TImportRec DecodeOldRecord(int version, const unsigned char* r) {
    const OldLayout& L = *LayoutOf(version);
    TImportRec rec;
    TTavletHead& h = rec.Head;

    const std::size_t nameLen = std::min<std::size_t>(r[L.name], std::size_t(L.nameLength));
    h.Name.Assign(std::string_view(reinterpret_cast<const char*>(r + L.name + 1), nameLen));
    h.Enabled = r[L.enabled];

    const char* text = reinterpret_cast<const char*>(r + L.text);
    const void* nul = std::memchr(text, 0, TextFieldSize);
    const std::size_t textLen =
        nul ? std::size_t(static_cast<const char*>(nul) - text) : TextFieldSize;
    rec.Replacement.assign(text, textLen);
    // A stored length past the text's end would carry bytes that are not part
    // of the replacement; the text before the first NUL is the replacement.
    h.ReplLen = static_cast<std::uint32_t>(textLen);
    if (L.replLen >= 0) {
        h.ReplLen = std::min<std::uint32_t>(U16(r + L.replLen), std::uint32_t(textLen));
        rec.Replacement.resize(h.ReplLen);
    }

    h.UseClipboard = r[L.useClipboard];
    h.CaseMode = U16(r + L.caseMode);
    h.KeyDelay = U16(r + L.keyDelay);
    h.UseGlobal = r[L.useGlobal];
    h.NoRemove = r[L.noRemove];
    if (L.suffixMask >= 0) {
        h.SuffixMask = U16(r + L.suffixMask);
        std::memcpy(h.BaseWord.Chars.data(), r + L.baseWord, SuffixWordSize);
        h.CustomSuffix = r[L.customSuffix];
        std::memcpy(static_cast<void*>(h.SuffixText), r + L.suffixText,
                    SuffixWordSize * SuffixFormCount);
    }
    if (L.noLower >= 0) {
        h.NoLower = r[L.noLower];
    }
    h.CategoryId = -1;
    h.RichText = 0;
    rec.GlobalScope = 1;
    return rec;
}

std::optional<platform::FileError> ReadOldFormatTavlets(platform::FileSystem& files,
                                                        const std::string& path, int version,
                                                        std::vector<TImportRec>& list) {
    const std::uint64_t recordSize = OldRecordSize(version);
    if (recordSize == 0) {
        return std::nullopt;
    }
    platform::FileError error;
    auto file = files.Open(path, 64, error);
    if (!file) {
        return error;
    }
    std::vector<unsigned char> record(recordSize);
    std::uint64_t offset = version == 1000 ? 0 : 8;
    try {
        const std::uint64_t size = file->Size();
        while (offset < size) {
            const std::size_t got = file->ReadAt(offset, record.data(), record.size());
            if (got < record.size()) {
                if (version == 2002) {
                    break;
                }
                return platform::FileError{EIO, ShortReadText};
            }
            list.push_back(DecodeOldRecord(version, record.data()));
            offset += recordSize;
        }
    } catch (const platform::FileIOError& e) {
        return platform::FileError{e.Code(), e.what()};
    }
    return std::nullopt;
}

} // namespace tavlets::store
