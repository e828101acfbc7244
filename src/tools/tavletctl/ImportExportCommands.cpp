/*
 * Implements tavletctl's import and export commands. Each command first reads the program's
 * settings, which also takes --program off the arguments. It then parses what is left, opens the
 * named tavlet file in a TDatabase that uses the terminal as its prompt, and passes the work to a
 * store importer or exporter. Import sends tvx sources to TTavletFileImport and the text and peer
 * formats to TTextImport. Export writes tagged text, a readable list, or a new tavlet file of the
 * chosen tavlets. Both commands return 0 on success and 1 when the store step fails or is stopped.
 */
#include "ImportExportCommands.h"

#include "CommandArgs.h"
#include "ConfigSession.h"
#include "ConsolePrompt.h"

#include "common/TCodePage.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ImportDefaultsFromConfig.h"
#include "store/ImportFormats.h"
#include "store/TDatabase.h"
#include "store/TTavletFileExport.h"
#include "store/TTavletFileImport.h"
#include "store/TTextExport.h"
#include "store/TTextImport.h"

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavletctl {

namespace {

using namespace tavlets;
using namespace tavlets::store;

// Two positional arguments, --format, --policy, --category, repeated
// --tavlet and --yes; --program has been taken out by the settings session.
CommandArgs Parse(const std::vector<std::string>& raw, bool formatNeeded = true) {
    // Exactly two positionals are accepted, the tavlet file and the source or output path.
    // --tavlet is the one option that may be given more than once, and its values are read back
    // with Values().
    CommandArgs args =
        ParseCommandArgs(raw, {"--format", "--policy", "--category"}, {}, 2, 2, {"--tavlet"});
    // Export always needs --format. Import passes false because it can find the format from the
    // source itself.
    if (formatNeeded && !args.Option("--format")) {
        throw UsageError("--format is needed");
    }
    return args;
}

// The settings an import takes its defaults from, and the suffix letters.
ImportDefaults DefaultsFromProgram(std::vector<std::string>& raw) {
    // OpenConfigSession edits raw, so this must run before Parse sees the arguments; otherwise
    // --program would reach the parser as an unknown option.
    const auto session = OpenConfigSession(raw);
    auto& c = *session->config;
    c.LoadSettings(config::grp::AdvOptions);
    c.LoadSettings(config::grp::Delays);
    c.LoadSettings(config::grp::General);
    // Outside the program there is no category being shown.
    ImportDefaults d = store::ImportDefaultsFrom(c);
    // The defaults read from the settings would otherwise carry the category the program last
    // showed; --category can still override this value later.
    d.CurrentCategory = CatUnassigned;
    return d;
}

// The database with the terminal as its prompt and one file open in it.
class Session {
public:
    // The members are built in declaration order, so files_, console_ and settings_ already exist
    // when db_ takes references to them. Reordering the fields would hand db_ references to
    // members that are not yet constructed. The bool sets whether the console prompt answers
    // questions by itself, as --yes asks.
    explicit Session(bool yes) : console_(yes), db_(files_, console_, settings_) {}

    const std::string& Open(const std::string& path) {
        path_ = path;
        // The path is kept in path_ first, so the reference returned below stays valid for as long
        // as the Session does.
        if (!db_.OpenTavletFile(path_)) {
            throw std::runtime_error("could not open '" + path + "'");
        }
        // Problems in single tavlets are only warnings: the file did open, so the command carries
        // on.
        for (const std::string& problem : db_.FindFile(path_)->LoadProblems()) {
            std::fprintf(stderr, "warning: '%s' is damaged: %s\n", path_.c_str(), problem.c_str());
        }
        return path_;
    }
    TDatabase& Db() { return db_; }
    UserPrompt& Prompt() { return console_; }

private:
    platform::PosixFileSystem files_;
    ConsolePrompt console_;
    DatabaseSettings settings_;
    TDatabase db_;
    std::string path_;
};

// Maps --policy onto the store's duplicate policy. Leaving the option out gives dpDuplicate, the
// same as "duplicate"; any other word is a usage error.
int PolicyOf(const std::optional<std::string>& text) {
    if (!text || *text == "duplicate") {
        return dpDuplicate;
    }
    if (*text == "replace") {
        return dpReplace;
    }
    if (*text == "prompt") {
        return dpPrompt;
    }
    throw UsageError("--policy is duplicate, replace or prompt, not '" + *text + "'");
}

// The first of count tavlets whose name is which, ignoring case.
template <typename Match>
int IndexOfTavlet(const std::string& which, int count, Match&& nameAt, const char* where) {
    // The name is converted to the ANSI code page once, before the loop, because the stored names
    // it is compared against are in that code page.
    const std::string ansi = AnsiCodePage().FromUtf8(which);
    for (int i = 0; i < count; ++i) {
        // The first match wins, so when two tavlets differ only in case, the earlier index is
        // taken.
        if (AnsiCodePage().SameText(nameAt(i), ansi)) {
            return i;
        }
    }
    throw std::runtime_error("no tavlet '" + which + "' in " + where);
}

// peer: the source was another expander's library; its summary follows the counts.
int Report(const ImportResult& r, const std::string& target, bool peer = false) {
    // Saved() is the count the import reports as written. The two later clauses appear only when
    // their counts are above zero; for example, replaced=2 and ignored+refused=3 print ", 2 of
    // them over existing ones; 3 left out".
    std::printf("imported %d tavlet(s) into '%s'", r.Saved(), target.c_str());
    if (r.replaced > 0) {
        std::printf(", %d of them over existing ones", r.replaced);
    }
    if (r.ignored + r.refused > 0) {
        std::printf("; %d left out", r.ignored + r.refused);
    }
    std::printf("\n");
    if (peer) {
        std::printf("skipped %lld, changed %lld\n", r.summary.Skipped(), r.summary.Changed());
        std::fputs(r.summary.Describe().c_str(), stdout);
    }
    // A failure is checked before a cancel or stop, so a run that both failed and stopped gets no
    // second message, and both cases return 1.
    if (r.failed) {
        // The error has been told.
        return 1;
    }
    if (r.cancelled || r.stopped) {
        std::fprintf(stderr, "tavletctl: the import was stopped\n");
        return 1;
    }
    return 0;
}

int Import(const std::vector<std::string>& raw) {
    std::vector<std::string> rest = raw;
    // The defaults must be read before Parse, because reading them removes --program from rest.
    ImportDefaults defaults = DefaultsFromProgram(rest);
    const CommandArgs args = Parse(rest, false);
    const int policy = PolicyOf(args.Option("--policy"));
    if (const auto category = args.Option("--category")) {
        // A non-numeric --category makes std::stoi throw; the error is not caught here.
        defaults.CurrentCategory = std::stoi(*category);
    }
    const std::string& source = args.positional[1];
    std::string format;
    // The format is chosen in this order: an explicit --format, then GuessImportFormat on the
    // source, then a ".tvx" suffix. If none of these applies, it is a usage error.
    if (const auto given = args.Option("--format")) {
        format = *given;
    } else if (const auto guessed = GuessImportFormat(platform::RealFileSystem(), source)) {
        format = std::string(ImportFormatName(*guessed));
    } else if (source.ends_with(".tvx")) {
        format = "tvx";
    } else {
        throw UsageError("the format of '" + source +
                         "' is not known from its name: give --format");
    }
    // The target file is opened only after the format is settled, so a usage error never opens the
    // database.
    Session s(args.Flag("--yes"));
    const std::string target = s.Open(args.positional[0]);
    if (format == "tvx") {
        // The check looks at the option as given, not at PolicyOf's result, so even --policy
        // duplicate is rejected for tvx sources.
        if (args.Option("--policy")) {
            throw UsageError("a tavlet file's tavlets never replace others: no --policy");
        }
        TTavletFileImport import(s.Db(), s.Prompt(), defaults);
        std::vector<TImportRec> list;
        // When Load fails it has already reported the problem through the prompt, so only the exit
        // code is returned here.
        if (!import.Load(target, source, list)) {
            return 1;
        }
        std::vector<int> chosen;
        // Without any --tavlet every record is chosen. With --tavlet, each name adds one index, so
        // naming a tavlet twice adds its index twice.
        if (args.Values("--tavlet").empty()) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                chosen.push_back(int(i));
            }
        }
        for (const std::string& which : args.Values("--tavlet")) {
            chosen.push_back(IndexOfTavlet(
                which, int(list.size()),
                [&](int i) { return list[std::size_t(i)].Head.Name.Str(); }, source.c_str()));
        }
        return Report(import.Import(target, list, chosen), target);
    }
    // Formats other than tvx are resolved by name only here, so a guessed format makes a round
    // trip through ImportFormatName and ImportFormatNamed.
    const std::optional<ImportFormat> chosen = ImportFormatNamed(format);
    if (!chosen) {
        throw UsageError("--format is ascii, tagged, csv, acl, tvx, espanso, ahk, beeftext or "
                         "autokey, not '" +
                         format + "'");
    }
    // --tavlet applies only to tvx sources and is refused for every other format.
    if (!args.Values("--tavlet").empty()) {
        throw UsageError("--tavlet chooses tavlets of a tavlet file (--format tvx)");
    }
    // Passing IsPeerFormat makes Report print the skipped/changed summary only for another
    // expander's library.
    return Report(TTextImport(s.Db(), s.Prompt(), defaults).Import(target, *chosen, source, policy),
                  target, IsPeerFormat(*chosen));
}

int Export(const std::vector<std::string>& raw) {
    std::vector<std::string> rest = raw;
    const ImportDefaults defaults = DefaultsFromProgram(rest);
    const CommandArgs args = Parse(rest);
    // Dereferencing is safe here because Parse(rest) has already required --format.
    const std::string format = *args.Option("--format");
    // Both options belong to import. They are refused rather than silently ignored.
    if (args.Option("--policy") || args.Option("--category")) {
        throw UsageError("export takes neither --policy nor --category");
    }
    if (format != "tvx" && !args.Values("--tavlet").empty()) {
        throw UsageError("--tavlet chooses tavlets for a tavlet file (--format tvx)");
    }
    Session s(args.Flag("--yes"));
    const std::string path = s.Open(args.positional[0]);
    const std::string& out = args.positional[1];
    TTextExport text(s.Db(), s.Prompt(), defaults.Suffixes);
    // The tagged and list formats always write the whole file. The count printed is the file's
    // full row count, not a number returned by the exporter.
    if (format == "tagged" || format == "list") {
        const bool ok =
            format == "tagged" ? text.ExportItems(path, out) : text.OutputItems(path, out);
        if (!ok) {
            return 1;
        }
        std::printf("wrote %d tavlet(s) to '%s'\n", s.Db().FindFile(path)->Rows().Count(),
                    out.c_str());
        return 0;
    }
    if (format != "tvx") {
        throw UsageError("--format is tagged, list or tvx, not '" + format + "'");
    }
    const TMemRecArray& rows = s.Db().FindFile(path)->Rows();
    std::vector<std::int32_t> ids;
    // The condition checks for --tavlet on every pass, so rows are gathered only when no --tavlet
    // was given. Otherwise the loop below fills ids.
    for (int i = 0; i < rows.Count() && args.Values("--tavlet").empty(); ++i) {
        ids.push_back(rows.Get(i).RecordId);
    }
    for (const std::string& which : args.Values("--tavlet")) {
        // A value such as "#12" is taken as a record id and must exist in the file. A lone "#" has
        // size 1, so it falls through and is looked up as a name.
        if (which.size() > 1 && which[0] == '#') {
            // std::stoi throws on a value like "#x"; only an id that parses but has no row gets
            // the "no tavlet" error.
            const std::int32_t id = std::stoi(which.substr(1));
            if (s.Db().FindFile(path)->IndexOfRow(id) < 0) {
                throw std::runtime_error("no tavlet " + which + " in '" + path + "'");
            }
            ids.push_back(id);
            continue;
        }
        // A name is resolved to its row index and then to that row's RecordId, so the exporter
        // always receives ids, whichever form was given.
        const int row = IndexOfTavlet(
            which, rows.Count(), [&](int i) { return rows.Get(i).Name.Str(); }, path.c_str());
        ids.push_back(rows.Get(row).RecordId);
    }
    const ExportResult r = TTavletFileExport(s.Db(), s.Prompt()).Export(path, out, ids);
    if (r.failed) {
        return 1;
    }
    std::printf("exported %d tavlet(s) to '%s'\n", r.exported, out.c_str());
    return 0;
}

} // namespace

// Each command is wrapped by Guarded. The usage strings list the formats that Import and Export
// accept.
std::vector<Command> ImportExportCommands() {
    return {
        Guarded({"import",
                 "FILE SOURCE [--format ascii|tagged|csv|acl|tvx|espanso|ahk|beeftext|autokey] "
                 "[--policy duplicate|replace|prompt] [--category ID] [--tavlet NAME ...] "
                 "[--program PATH] [--yes]",
                 "import tavlets from a text file, an AutoCorrect list, another tavlet file, or "
                 "another expander's library (espanso, AutoHotkey, Beeftext, AutoKey); without "
                 "--format the source's name or kind tells",
                 Import}),
        Guarded({"export",
                 "FILE OUT --format tagged|list|tvx [--tavlet NAME|#ID ...] [--program PATH] "
                 "[--yes]",
                 "export the tavlets as tagged text, as a readable list or into a new tavlet file",
                 Export}),
    };
}

} // namespace tavletctl
