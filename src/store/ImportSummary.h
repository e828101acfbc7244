#pragma once
// What a reader of another expander's library left out or imported with a
// change, and why: a count and the first entries per reason, for the closing
// words of an import. Bounded however many entries a file has.

#include <string>
#include <string_view>
#include <vector>

namespace tavlets::store {

class ImportSummary {
public:
    enum class Kind { Skipped, Changed };

    struct Reason {
        Kind kind;
        std::string text;                 // "regular-expression trigger"
        long long count = 0;              // entries with this reason
        std::vector<std::string> entries; // the first MaxEntriesShown: "line 4 ':date'"
    };

    // An entry of the source left out. where: "line 12"; name as the source has it (UTF-8).
    void Skip(const std::string& where, std::string_view name, const std::string& why);
    // An entry imported with something not carried over as it was.
    void Change(const std::string& where, std::string_view name, const std::string& why);

    // Entries left out, and entries imported with at least one change.
    long long Skipped() const { return skipped_; }
    long long Changed() const { return changed_; }
    bool Empty() const { return reasons_.empty(); }
    const std::vector<Reason>& Reasons() const { return reasons_; }

    // One line per reason, skipped ones first:
    // "skipped 2: regular-expression trigger (line 4 ':a', line 9 ':b')".
    std::string Describe() const;

    static constexpr std::size_t MaxEntriesShown = 10;
    // More reasons than this are counted under the last one.
    static constexpr std::size_t MaxReasons = 64;

private:
    void Add(Kind kind, const std::string& where, std::string_view name, const std::string& why);

    std::vector<Reason> reasons_;
    long long skipped_ = 0;
    long long changed_ = 0;
    std::string lastChanged_; // the entry counted last as changed
};

} // namespace tavlets::store
