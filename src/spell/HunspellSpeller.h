#pragma once
// The spelling engine: a Hunspell dictionary with the user's include and
// exclude lists. Words in the include list are right; words in the exclude
// list are always reported, whatever the dictionary says.

#include "Speller.h"

#include "platform/FileSystem.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace tavlets::spell {

// A dictionary found on the machine: its name ("en_US") and its two files.
struct Dictionary {
    std::string name;
    std::string affPath;
    std::string dicPath;
};

// Every dictionary (a .aff with its .dic) in the folders, sorted by name.
std::vector<Dictionary> FindDictionaries(platform::FileSystem& files,
                                         const std::vector<std::string>& folders);
// Where the system keeps its dictionaries; $TAVLETS_HUNSPELL_PATH, folders
// separated by ':', takes their place (tests, trials).
std::vector<std::string> DictionaryFolders();

class HunspellSpeller : public Speller {
public:
    HunspellSpeller(const Dictionary& dictionary, const std::vector<std::string>& include,
                    const std::vector<std::string>& exclude);
    ~HunspellSpeller() override;

    bool Knows(const std::string& word) override;
    std::vector<std::string> Suggest(const std::string& word) override;
    void Accept(const std::string& word) override;

private:
    std::unique_ptr<Hunspell> engine_;
    std::set<std::string> excluded_;
};

} // namespace tavlets::spell
