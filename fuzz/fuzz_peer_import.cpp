// Fuzzing the readers of other expanders' libraries, one target per reader
// (PEER_FORMAT picks it): an espanso match file, an AutoHotkey script, a
// Beeftext combo list, and an AutoKey folder of one phrase (the bytes before
// the first NUL its description, the rest its text). Every reader must end,
// with its tavlets or a formatting error, within its bounds: names no longer
// than a tavlet's, texts within what an import may produce.

#include "MemoryFileSystem.h"

#include "store/AutoHotkeySource.h"
#include "store/AutoKeySource.h"
#include "store/BeeftextSource.h"
#include "store/EspansoSource.h"
#include "store/ImportFormatError.h"
#include "store/PeerText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace tavlets;
using namespace tavlets::store;

enum class Peer { Espanso, AutoHotkey, Beeftext, AutoKey };

std::unique_ptr<ImportSource> Open(fuzzing::MemoryFileSystem& files, const std::string& bytes,
                                   ImportSummary& summary) {
    switch (Peer::PEER_FORMAT) {
    case Peer::Espanso:
        files.files["/mem/base.yml"] = bytes;
        return std::make_unique<EspansoSource>(files, "/mem/base.yml", summary);
    case Peer::AutoHotkey:
        files.files["/mem/s.ahk"] = bytes;
        return std::make_unique<AutoHotkeySource>(files, "/mem/s.ahk", summary);
    case Peer::Beeftext:
        files.files["/mem/c.json"] = bytes;
        return std::make_unique<BeeftextSource>(files, "/mem/c.json", summary);
    case Peer::AutoKey: {
        const std::size_t nul = bytes.find('\0');
        files.files["/mem/.p.json"] = bytes.substr(0, nul);
        files.files["/mem/p.txt"] = nul == std::string::npos ? "" : bytes.substr(nul + 1);
        return std::make_unique<AutoKeySource>(files, "/mem", summary);
    }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::MemoryFileSystem files;
    ImportSummary summary;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<ImportSource> source = Open(files, bytes, summary);
        ImportItem item;
        std::size_t total = 0;
        while (source->Next(item)) {
            total += item.Text.size();
            if (item.Head.Name.Length > NameLength || item.Head.Name.Length == 0 ||
                total > MaxPeerTextBytes || item.RichByText) {
                std::abort();
            }
        }
    } catch (const ImportFormatError& e) {
        if (e.Describe().empty()) {
            std::abort();
        }
    }
    if (summary.Reasons().size() > ImportSummary::MaxReasons + 2) {
        std::abort();
    }
    return 0;
}
