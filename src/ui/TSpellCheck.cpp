#include "TSpellCheck.h"

#include "DialogSupport.h"
#include "QtFormWindow.h"

#include "common/PathParts.h"
#include "config/TConfigManager.h"
#include "spell/SpellWords.h"
#include "spell/WordList.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <set>

namespace tavlets::ui {

namespace {

const char* const OpenLexCaption = "Tavlets frmEditor.OpenLex";

// A word in the box: where it stands (in the box's characters) and its text.
struct BoxWord {
    int start = 0;
    int end = 0;
    std::string text;
};

// The first word at or after from that the speller does not know.
std::optional<BoxWord> NextUnknown(const QString& plain, int from, spell::Speller& speller) {
    const std::string utf8 = plain.toStdString();
    std::size_t byte = 0;
    int index = 0;
    for (const spell::WordSpan& w : spell::WordsToCheck(utf8)) {
        index += int(QString::fromUtf8(utf8.data() + byte, qsizetype(w.offset - byte)).size());
        const int length =
            int(QString::fromUtf8(utf8.data() + w.offset, qsizetype(w.length)).size());
        byte = w.offset + w.length;
        const int start = index;
        index += length;
        if (start < from) {
            continue;
        }
        std::string word = utf8.substr(w.offset, w.length);
        if (!speller.Knows(word)) {
            return BoxWord{start, index, std::move(word)};
        }
    }
    return std::nullopt;
}

} // namespace

TSpellCheck::TSpellCheck(config::TConfigManager& config, platform::FileSystem& files,
                         UserPrompt& prompt)
    : config_(config), files_(files), prompt_(prompt) {}

TSpellCheck::~TSpellCheck() = default;

std::string TSpellCheck::IncludeList() const {
    return config_.Text(config_.Boolean("American") ? "American Include" : "British Include");
}

std::string TSpellCheck::ExcludeList() const {
    return config_.Text(config_.Boolean("American") ? "American Exclude" : "British Exclude");
}

std::string TSpellCheck::DictionaryName() const {
    const std::string chosen = config_.Text("Spell Language");
    if (!chosen.empty()) {
        return chosen;
    }
    return config_.Boolean("American") ? "en_US" : "en_GB";
}

std::vector<std::string> TSpellCheck::ListWords(const std::string& path) {
    // A list that cannot be used is told of once; the check goes on without it.
    static std::set<std::string> told;
    spell::WordListRead read = spell::ReadWordList(files_, path);
    if (!read.problem.empty() && told.insert(path).second) {
        prompt_.ShowError(ProgramName(), read.problem);
    }
    return std::move(read.words);
}

std::unique_ptr<spell::Speller> TSpellCheck::OpenSpeller() {
    const std::string name = DictionaryName();
    const std::vector<std::string> folders = spell::DictionaryFolders();
    const std::vector<spell::Dictionary> found = spell::FindDictionaries(files_, folders);
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const spell::Dictionary& d) { return d.name == name; });
    if (it == found.end()) {
        const std::string missing = folders.back() + "/" + name + ".dic";
        prompt_.ShowError(OpenLexCaption, "The required file, \"" + missing +
                                              "\", cannot be found." + "\r\n" +
                                              "Spell checking has been aborted.");
        return nullptr;
    }
    return std::make_unique<spell::HunspellSpeller>(*it, ListWords(IncludeList()),
                                                    ListWords(ExcludeList()));
}

bool TSpellCheck::AddToList(const std::string& path, const std::string& word) {
    spell::WordListRead read = spell::ReadWordList(files_, path);
    if (!read.problem.empty()) {
        // Written with the new word alone, the list would lose the words it holds.
        prompt_.ShowError(ProgramName(),
                          "The word could not be added to \"" + path + "\": " + read.problem);
        return false;
    }
    std::vector<std::string> words = std::move(read.words);
    if (std::find(words.begin(), words.end(), word) == words.end()) {
        words.push_back(word);
    }
    platform::FileError error;
    if (!spell::WriteWordList(files_, path, words, error)) {
        prompt_.ShowError(ProgramName(),
                          "The word could not be added to \"" + path + "\": " + error.message);
        return false;
    }
    return true;
}

bool TSpellCheck::Run(QWidget* parent, QTextEdit& box, const Asker& ask) {
    const std::unique_ptr<spell::Speller> speller = OpenSpeller();
    if (!speller) {
        return false;
    }
    const std::string include = IncludeList();
    const std::string exclude = ExcludeList();
    TfrmSuggest dialog(parent, {NameOf(include), NameOf(exclude)});
    // The dialog comes back where the user last left it.
    const Asker asker =
        ask ? ask
            : [this](TfrmSuggest& d, const std::string& word,
                     const std::vector<std::string>& suggestions) {
                  d.Ask(word, suggestions);
                  QtFormWindow form(d);
                  QtScreenLayout screen;
                  config_.AdjustFormPos(form, screen, d.objectName().toStdString(), 0);
                  d.exec();
                  config_.SaveFormPos(form, screen, d.objectName().toStdString());
                  return d.Answer();
              };
    bool changed = false;
    int from = 0;
    while (const std::optional<BoxWord> word =
               NextUnknown(box.document()->toPlainText(), from, *speller)) {
        const SuggestAnswer answer = asker(dialog, word->text, speller->Suggest(word->text));
        if (answer == SuggestAnswer::Cancel) {
            break;
        }
        if (answer == SuggestAnswer::Change) {
            // The new word takes the format of the old one's first letter.
            QTextCursor cursor(box.document());
            cursor.setPosition(word->start);
            cursor.setPosition(word->end, QTextCursor::KeepAnchor);
            const QString to = Q(dialog.ChangeTo());
            cursor.insertText(to);
            from = word->start + int(to.size());
            changed = true;
            continue;
        }
        if (answer == SuggestAnswer::Add) {
            const bool toInclude = dialog.AddTo() != 1;
            const std::string trimmed = spell::TrimWord(word->text);
            if (AddToList(toInclude ? include : exclude, trimmed) && toInclude) {
                speller->Accept(trimmed);
            }
        }
        from = word->end;
    }
    prompt_.ShowInfo(ProgramName(), "Spell Check Complete.");
    return changed;
}

} // namespace tavlets::ui
