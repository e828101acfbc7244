// Checking a 5,000-word replacement with the American dictionary: finding its
// words past the command tags and asking the engine about each.

#include "platform/posix/PosixFileSystem.h"
#include "spell/HunspellSpeller.h"
#include "spell/SpellWords.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tavlets;

std::string FiveThousandWords() {
    // 22 words are cycled to make 5,000. After word i comes "<ENTER>" when i % 50 == 49, else ",
    // <DT:dddd> " when i % 17 == 0, else a space. The first test wins, so i = 799 gets "<ENTER>".
    const char* const words[] = {"The",  "quick",    "brown", "fox",      "jumps", "over",
                                 "the",  "lazy",     "dog",   "with",     "kind",  "regards",
                                 "from", "everyone", "here",  "Thank",    "you",   "for",
                                 "your", "letter",   "of",    "yesterday"};
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += words[i % std::size(words)];
        text += i % 50 == 49 ? "<ENTER>" : i % 17 == 0 ? ", <DT:dddd> " : " ";
    }
    return text;
}

void BM_Check5000Words(benchmark::State& state) {
    platform::PosixFileSystem files;
    // Finds the installed dictionaries. Without en_US the benchmark is skipped with an error, and
    // no time is reported.
    const auto found = spell::FindDictionaries(files, spell::DictionaryFolders());
    const auto it = std::find_if(found.begin(), found.end(),
                                 [](const spell::Dictionary& d) { return d.name == "en_US"; });
    if (it == found.end()) {
        state.SkipWithError("no en_US dictionary installed");
        return;
    }
    spell::HunspellSpeller speller(*it, {}, {});
    const std::string text = FiveThousandWords();
    int unknown = 0;
    for (auto _ : state) {
        // Reset each pass, so the counter reports the unknown words of one pass.
        unknown = 0;
        for (const spell::WordSpan& w : spell::WordsToCheck(text)) {
            // WordsToCheck yields offsets and lengths into text. Each word is copied out and
            // checked in turn, and every word not known adds one.
            unknown += speller.Knows(text.substr(w.offset, w.length)) ? 0 : 1;
        }
        benchmark::DoNotOptimize(unknown);
    }
    state.counters["unknown"] = unknown;
}
BENCHMARK(BM_Check5000Words)->Unit(benchmark::kMillisecond);

} // namespace
