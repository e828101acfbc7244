#pragma once
// The configuration file (".wcfg"): every stored setting of the program as
// one XML text, for moving a configuration to another machine or user.
//
// Export reads the two registry roots (the hives) directly and writes the
// product tree and the "Quick Start Guide" trees. Import reads the whole file
// first and writes nothing unless it is readable and ours; then it writes
// through the preference storage, so the values land in whatever location is
// in force, and reloads every setting.
//
// Texts in the file are ANSI bytes, lines end with CR LF, and the file says
// it is ISO-8859-1. Names and string values are escaped in a way files
// already written rely on (see EscapeName / EscapeValue).

#include "TConfigManager.h"
#include "common/UserPrompt.h"
#include "platform/FileSystem.h"

#include <functional>
#include <optional>
#include <string>

namespace tavlets::config {

class TConfigFile {
public:
    // programVersion: "a.b.c.d"; systemVersion: the text of the file's
    // system-version comment.
    TConfigFile(TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt,
                std::string programVersion, std::string systemVersion);

    // Saves every setting, then writes the file. False (after the message)
    // when a step failed; the file may then be incomplete.
    bool ExportConfig(const std::string& fileName);
    // Reads the file into the preference store, then reloads every setting.
    // False (after the message) when the file is refused; nothing is written then.
    bool ImportConfig(const std::string& fileName);

    // The steps of the export; each opens the file being made (the name
    // with ".exporting" after it), writes and closes it; ExportConfig gives
    // it its name at the end. They raise platform::FileIOError.
    void ExportRegistryHead(const std::string& productName, const std::string& fileName);
    void ExportRegistryElement(const std::string& line, int level, const std::string& fileName);
    // One scope element ("PerUserRoam" for the user's root, "PerMachine" for
    // the machine's) with the key tree of keyPath. wrapRootValues puts the
    // values of the key itself into an element named after its last part.
    void ExportRegistry(RegRoot root, const std::string& keyPath, int level,
                        const std::string& fileName, bool wrapRootValues = false);
    void ExportRegistryFoot(const std::string& productName, const std::string& fileName);

    // "[" -> "_0x5B_", "]" -> "_0x5D_", "$" -> "_0x24_", " " -> "_".
    static std::string EscapeName(const std::string& name);
    static std::string UnescapeName(const std::string& name);
    // The six replacements, each over the output of the one before.
    static std::string EscapeValue(const std::string& text);
    // What an XML parser hands back from an escaped value, mapped to the original.
    static std::string UnescapeValue(const std::string& text);
    // Two spaces per level for levels 1 to 98, none otherwise.
    static std::string Indent(int level);
    // A name in double quotes taken as a quoted string; anything else as it stands.
    static std::string Dequoted(const std::string& fileName);

    // The system's version for the file's comment: VERSION_ID of the
    // os-release text, "0" when there is none.
    static std::string SystemVersionText(const std::optional<std::string>& osRelease);

    // The largest binary value imported.
    static constexpr int kBinaryBufferSize = 32768;

private:
    static std::string Unfinished(const std::string& fileName);
    void Append(const std::string& fileName, const std::string& text, bool create);
    // Flushes the file being made and renames it to fileName.
    void PutInPlace(const std::string& fileName);
    void WriteKey(const RegHive& hive, const std::string& key, int level, std::string& out);
    bool RunStep(const std::string& step, const std::function<void()>& work);

    TConfigManager& config_;
    platform::FileSystem& files_;
    UserPrompt& prompt_;
    std::string programVersion_;
    std::string systemVersion_;
};

} // namespace tavlets::config
