#include "HunspellSpeller.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tavlets::spell {

std::vector<std::string> DictionaryFolders() {
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TAVLETS_HUNSPELL_PATH"); own && *own) {
        const std::string list = own;
        std::size_t at = 0;
        while (at <= list.size()) {
            const std::size_t colon = std::min(list.find(':', at), list.size());
            if (colon > at) {
                folders.push_back(list.substr(at, colon - at));
            }
            at = colon + 1;
        }
        return folders;
    }
    return {"/usr/share/hunspell", "/usr/share/myspell/dicts"};
}

std::vector<Dictionary> FindDictionaries(platform::FileSystem& files,
                                         const std::vector<std::string>& folders) {
    std::vector<Dictionary> found;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".aff") {
                continue;
            }
            Dictionary d;
            d.name = entry.path().stem().string();
            d.affPath = entry.path().string();
            d.dicPath = (entry.path().parent_path() / (d.name + ".dic")).string();
            const bool known = std::any_of(found.begin(), found.end(),
                                           [&](const Dictionary& f) { return f.name == d.name; });
            if (!known && files.Exists(d.dicPath)) {
                found.push_back(d);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Dictionary& a, const Dictionary& b) { return a.name < b.name; });
    return found;
}

HunspellSpeller::HunspellSpeller(const Dictionary& dictionary,
                                 const std::vector<std::string>& include,
                                 const std::vector<std::string>& exclude)
    : engine_(std::make_unique<Hunspell>(dictionary.affPath.c_str(), dictionary.dicPath.c_str())),
      excluded_(exclude.begin(), exclude.end()) {
    for (const std::string& word : include) {
        engine_->add(word);
    }
}

HunspellSpeller::~HunspellSpeller() = default;

bool HunspellSpeller::Knows(const std::string& word) {
    return excluded_.count(word) == 0 && engine_->spell(word);
}

std::vector<std::string> HunspellSpeller::Suggest(const std::string& word) {
    std::vector<std::string> suggestions = engine_->suggest(word);
    suggestions.erase(std::remove_if(suggestions.begin(), suggestions.end(),
                                     [&](const std::string& s) { return excluded_.count(s) != 0; }),
                      suggestions.end());
    return suggestions;
}

void HunspellSpeller::Accept(const std::string& word) {
    excluded_.erase(word);
    engine_->add(word);
}

} // namespace tavlets::spell
