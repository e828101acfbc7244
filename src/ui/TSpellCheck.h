#pragma once
// The editor's "Spell Check": every word of the replacement box that the
// dictionary does not know is asked about in turn (change it, ignore it, add
// it to a word list, or stop); a change keeps the text's formatting. The
// command language's tags are passed over.

#include "TfrmSuggest.h"

#include "common/UserPrompt.h"
#include "platform/FileSystem.h"
#include "spell/HunspellSpeller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTextEdit;
class QWidget;

namespace tavlets::config {
class TConfigManager;
}

namespace tavlets::ui {

class TSpellCheck {
public:
    // How one word is asked about: the dialog shows it; tests answer instead.
    using Asker = std::function<SuggestAnswer(TfrmSuggest& dialog, const std::string& word,
                                              const std::vector<std::string>& suggestions)>;

    TSpellCheck(config::TConfigManager& config, platform::FileSystem& files, UserPrompt& prompt);
    ~TSpellCheck();

    // Checks the box's text; ends with "Spell Check Complete." unless the
    // dictionary could not be opened. True when a word was changed.
    bool Run(QWidget* parent, QTextEdit& box, const Asker& ask = {});

    // The include and exclude lists of the current language.
    std::string IncludeList() const;
    std::string ExcludeList() const;
    // The Hunspell dictionary in use: the one chosen by name, else en_US or
    // en_GB as "American" says.
    std::string DictionaryName() const;

    // The speller for the current language; nothing (and the user told)
    // when its dictionary is missing.
    std::unique_ptr<spell::Speller> OpenSpeller();

private:
    std::vector<std::string> ListWords(const std::string& path);
    bool AddToList(const std::string& path, const std::string& word);

    config::TConfigManager& config_;
    platform::FileSystem& files_;
    UserPrompt& prompt_;
};

} // namespace tavlets::ui
