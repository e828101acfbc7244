#pragma once
// A standard INI file of our own making, readable by the Windows profile
// functions: "[Section]" lines and "name=value" lines, ";" comments, section
// and value names compared without regard to case. Values are ANSI bytes as
// they stand. A value with blanks at either end, or one that begins and ends
// with a double quote, is written inside double quotes (the profile functions
// take such quotes off again); a value with a line break cannot be stored.
// Comment lines are kept where they are.

#include "SyncedFile.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlets::config {

class IniFile : public SyncedFile {
public:
    // With Readers::OwnerOnly the file is written as the user's alone.
    IniFile(platform::FileSystem& fs, std::string path,
            platform::Readers readers = platform::Readers::Usual);

    std::optional<std::string> Read(const std::string& section, const std::string& name) const;
    // Raises std::invalid_argument for a name or value an INI file cannot hold.
    void Write(const std::string& section, const std::string& name, const std::string& value);
    bool DeleteValue(const std::string& section, const std::string& name);
    void EraseSection(const std::string& section);
    bool SectionExists(const std::string& section) const;
    // In file order.
    std::vector<std::string> ValueNames(const std::string& section) const;
    std::vector<std::string> SectionNames() const;

protected:
    void Parse(std::string_view bytes, std::vector<std::string>& problems) override;
    std::string Serialize() const override;

private:
    struct Line {
        bool comment = false; // then text is the whole line
        std::string name;
        std::string text;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    static bool Same(const std::string& a, const std::string& b);

    std::vector<Line> head_; // comments before the first section
    std::vector<Section> sections_;
};

} // namespace tavlets::config
