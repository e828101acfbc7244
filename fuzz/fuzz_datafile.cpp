// Fuzzing the reading of data files: detection, open and load of a file given
// as bytes, of any version; then, when it loaded, a save, a delete and a
// reload, which must not crash whatever the file held.

#include "MemoryFileSystem.h"

#include "store/DataFileCheck.h"
#include "store/TDataFile.h"
#include "store/TDatabase.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace tavlets;
using namespace tavlets::store;

// Answers every question with the given answer, cancels every dialog.
class FixedPrompt : public UserPrompt {
public:
    explicit FixedPrompt(PromptAnswer answer) : answer_(answer) {}
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons buttons,
                     PromptIcon) override {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : answer_;
    }
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }

private:
    PromptAnswer answer_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "/mem/fuzz.tvx";
    fuzzing::MemoryFileSystem files;
    files.files[path] = std::string(reinterpret_cast<const char*>(data), size);
    // The last byte decides whether an older file is converted.
    FixedPrompt prompt(size > 0 && (data[size - 1] & 1) ? PromptAnswer::Yes : PromptAnswer::No);

    CheckDataFile(files, prompt, path);

    DatabaseSettings settings;
    TDatabase db(files, prompt, settings);
    std::vector<TImportRec> list;
    db.ListFileTavlets(path, list);

    TDataFile file(files, prompt, path, true);
    if (file.Status() != dfsReady) {
        return 0;
    }
    try {
        TTavletHead head;
        head.Name.Assign("fuzz");
        file.SaveTavlet(-1, head, "replacement", "notes");
        if (file.Rows().Count() > 0) {
            file.DeleteTavlet(file.Rows().Get(0).RecordId);
        }
        file.SortTavlets(0, true, SuffixLetters());
        TDataFile again(files, prompt, path, true);
        (void)again.Status();
    } catch (const platform::FileIOError&) {
        // A file grown past the memory file system's limit.
    }
    return 0;
}
