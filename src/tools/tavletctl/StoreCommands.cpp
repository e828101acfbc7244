// tavletctl commands over tavlet data files: list, show, add, delete, enable,
// disable, categories, convert and check.

#include "Command.h"
#include "CommandArgs.h"
#include "ConfigSession.h"
#include "ConsolePrompt.h"

#include "common/TCodePage.h"
#include "common/TDateTime.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/BackupSettingsFromConfig.h"
#include "store/DataFileCheck.h"
#include "store/DataFileRepair.h"
#include "store/TDatabase.h"
#include "store/TavletSort.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavletctl {

namespace {

using namespace tavlets;
using namespace tavlets::store;

// Parses a whole decimal value. Trailing characters, values below -2 or above 0x7FFFFFFF, and
// anything std::stoll rejects all become the same usage error. For example, "12x" leaves used=2
// against a size of 3 and is refused, while "-2" and "-1" are accepted.
std::int32_t ToId(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used == text.size() && v >= -2 && v <= 0x7FFFFFFF) {
            return static_cast<std::int32_t>(v);
        }
    } catch (const std::exception&) {
    }
    throw UsageError(std::string("not a valid ") + what + ": '" + text + "'");
}

std::string Utf8(std::string_view ansi) {
    return AnsiCodePage().ToUtf8(ansi);
}

std::string Ansi(const std::string& utf8) {
    return AnsiCodePage().FromUtf8(utf8);
}

// what, stored: refused when the code page lacks some of its characters,
// which would be stored as '?'.
std::string StoredAnsi(const std::string& utf8, const char* what) {
    // Lacking returns the characters the ANSI code page cannot hold. Refusing them stops a name or
    // text from being saved with '?' in their place.
    if (const std::string lacking = AnsiCodePage().Lacking(utf8); !lacking.empty()) {
        throw std::runtime_error(std::string(what) + " holds characters that code page " +
                                 std::to_string(AnsiCodePage().Number()) +
                                 " has no place for: " + lacking + "; nothing was added");
    }
    return Ansi(utf8);
}

// A text on one line: line breaks and tabs shown as escapes, cut to width.
std::string OneLine(std::string_view ansi, std::size_t width) {
    // Escapes are expanded before the width is applied, so each line break counts as two
    // characters toward the width.
    std::string out;
    for (const char c : ansi) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    if (out.size() > width) {
        // The result is exactly width characters. For width 60, a 75-character text becomes its
        // first 57 characters plus "...". The cut counts ANSI bytes and happens before the
        // conversion to UTF-8.
        out = out.substr(0, width - 3) + "...";
    }
    return Utf8(out);
}

// The store with the terminal as its prompt, and one file opened in it.
class Session {
public:
    explicit Session(const CommandArgs& args)
        : prompt_(args.Flag("--yes")), db_(files_, prompt_, settings_) {}

    // Opens the file (the questions of opening go to the terminal); raises
    // when it is not open at the end.
    TDataFile& Open(const std::string& path) {
        std::string opened = path;
        // OpenTavletFile takes the path by reference and may change it. Path() therefore returns
        // the name the database actually opened, which may differ from what was typed.
        if (!db_.OpenTavletFile(opened)) {
            throw std::runtime_error("could not open '" + path + "'");
        }
        path_ = opened;
        TDataFile& file = *db_.FindFile(opened);
        // Faults of single tavlets: the file loaded, but the user is told.
        for (const std::string& problem : file.LoadProblems()) {
            std::fprintf(stderr, "warning: '%s' is damaged: %s\n", opened.c_str(), problem.c_str());
        }
        return file;
    }

    TDatabase& Db() { return db_; }
    const std::string& Path() const { return path_; }
    platform::FileSystem& Files() { return files_; }
    UserPrompt& Prompt() { return prompt_; }

private:
    platform::PosixFileSystem files_;
    ConsolePrompt prompt_;
    DatabaseSettings settings_;
    TDatabase db_;
    std::string path_;
};

// A tavlet named on the command line: "#ID" or its name (ignoring case).
std::int32_t FindTavlet(TDataFile& file, const std::string& which) {
    // Both branches set id to -1 when the tavlet is not found, so a single check below produces
    // the error for "#ID" and name lookups alike.
    std::int32_t id = -1;
    if (which.size() > 1 && which[0] == '#') {
        // ToId raises a usage error for a malformed id; a well-formed id that has no row only
        // leads to "no tavlet".
        id = ToId(which.substr(1), "tavlet id");
        if (file.IndexOfRow(id) < 0) {
            id = -1;
        }
    } else {
        id = file.FindTavletID(Ansi(which));
    }
    if (id < 0) {
        throw std::runtime_error("no tavlet '" + which + "' in '" + file.FileName() + "'");
    }
    return id;
}

std::string DateText(TDateTime t) {
    const TDateTimeFields f = DecodeDateTime(t);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.Year, f.Month, f.Day,
                  f.Hour, f.Minute, f.Second);
    return buffer;
}

int List(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {"--category"}, {}, 1, 1);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    // Without --category the listing uses CatTopLevel. Categories() also uses CatTopLevel as the
    // root of its tree.
    const std::int32_t category =
        args.Option("--category") ? ToId(*args.Option("--category"), "category id") : CatTopLevel;
    TMemRecArray rows;
    file.ListTavlets(category, rows);
    // The header columns have the same widths as the row format below: 6 for the id, 3 for on/off,
    // 4 for the category, 20 for the name.
    std::printf("%6s  %-3s %4s  %-20s %s\n", "ID", "ON", "CAT", "NAME", "TEXT");
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& r = rows.Get(i);
        std::printf("%6d  %-3s %4d  %-20s %s\n", r.RecordId, r.Enabled ? "yes" : "no", r.CategoryId,
                    Utf8(r.Name.View()).c_str(), OneLine(r.Replacement(), 60).c_str());
    }
    std::printf("%d tavlet(s)\n", rows.Count());
    return 0;
}

int Show(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {}, {}, 2, 2);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    const std::int32_t id = FindTavlet(file, args.positional[1]);
    TTavletHead head;
    std::string text, notes;
    // The head, text and notes come from ReadTavlet. The suffixes, modification time and window
    // scopes are read from the in-memory row.
    if (!file.ReadTavlet(id, head, text, notes)) {
        throw std::runtime_error("could not read tavlet " + std::to_string(id) + ": " +
                                 file.LastError());
    }
    const TMemRec& row = file.Rows().Get(file.IndexOfRow(id));
    std::printf("id:            %d\n", id);
    std::printf("name:          %s\n", Utf8(head.Name.View()).c_str());
    std::printf("enabled:       %s\n", head.Enabled ? "yes" : "no");
    std::printf("category:      %d\n", head.CategoryId);
    std::printf("case mode:     %u\n", head.CaseMode);
    std::printf("use global:    %s\n", head.UseGlobal ? "yes" : "no");
    std::printf("no remove:     %s\n", head.NoRemove ? "yes" : "no");
    std::printf("no lower:      %s\n", head.NoLower ? "yes" : "no");
    std::printf("clipboard:     %s\n", head.UseClipboard ? "yes" : "no");
    std::printf("key delay:     %u\n", head.KeyDelay);
    std::printf("rich text:     %s\n", head.RichText ? "yes" : "no");
    std::printf("suffixes:      %s\n", SuffixKeysText(row, SuffixLetters()).c_str());
    if (!head.BaseWord.Empty()) {
        std::printf("base word:     %s\n", Utf8(head.BaseWord.View()).c_str());
    }
    std::printf("modified:      %s\n", DateText(row.Modified).c_str());
    std::printf("scope:         %s\n", row.GlobalScope ? "all windows" : "these windows only");
    for (const TScopeRec& scope : row.Scopes) {
        std::printf("  window:      %s%s%s\n", Utf8(scope.Title.View()).c_str(),
                    (scope.Flags & sfOnTop) ? " (on top)" : "",
                    (scope.Flags & sfExact) ? " (exact)" : "");
    }
    // ReplLen is the size of the stored text in code-page bytes, so it can be smaller than the
    // UTF-8 text printed after it.
    std::printf("text (%u bytes):\n%s\n", head.ReplLen, Utf8(text).c_str());
    if (!notes.empty()) {
        std::printf("notes:\n%s\n", Utf8(notes).c_str());
    }
    return 0;
}

int Add(const std::vector<std::string>& raw) {
    const CommandArgs args =
        ParseCommandArgs(raw, {"--notes", "--category"}, {"--disabled", "--rich"}, 3, 3);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    // The length check runs on the converted name, so it counts code-page bytes rather than UTF-8
    // bytes.
    const std::string name = StoredAnsi(args.positional[1], "the name");
    if (name.empty() || name.size() > NameLength) {
        throw UsageError("a tavlet's name has 1 to 32 characters");
    }
    // Names must be unique in the file. FindTavletID gives a non-negative id when the name is
    // already taken.
    if (const std::int32_t existing = file.FindTavletID(name); existing >= 0) {
        throw std::runtime_error("a tavlet named '" + args.positional[1] + "' exists already (id " +
                                 std::to_string(existing) + ")");
    }
    TTavletHead head;
    head.Name.Assign(name);
    head.Enabled = args.Flag("--disabled") ? 0 : 1;
    // A new tavlet starts with CaseMode 1 and UseGlobal set; only enabled, rich text and category
    // come from the command line.
    head.CaseMode = 1;
    head.UseGlobal = 1;
    head.RichText = args.Flag("--rich") ? 1 : 0;
    head.CategoryId =
        args.Option("--category") ? ToId(*args.Option("--category"), "category id") : -1;
    const std::string notes = StoredAnsi(args.Option("--notes").value_or(""), "the notes");
    // The notes and text are both converted before SaveTavlet runs, so a refusal of either leaves
    // the file unchanged.
    const std::string text = StoredAnsi(args.positional[2], "the text");
    // -1 is passed where an existing id would go; the id returned is printed, and a negative
    // result means the write failed.
    const std::int32_t id = s.Db().SaveTavlet(s.Path(), -1, notes, text, head);
    if (id < 0) {
        throw std::runtime_error("could not write to '" + s.Path() + "': " + file.LastError());
    }
    std::printf("added '%s' as tavlet %d\n", args.positional[1].c_str(), id);
    return 0;
}

int Delete(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {}, {}, 2, 2);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    const std::int32_t id = FindTavlet(file, args.positional[1]);
    if (!s.Db().DeleteTavlet(s.Path(), id)) {
        throw std::runtime_error("could not delete tavlet " + std::to_string(id) + ": " +
                                 file.LastError());
    }
    std::printf("deleted tavlet %d\n", id);
    return 0;
}

int SetEnabled(const std::vector<std::string>& raw, bool enabled) {
    const CommandArgs args = ParseCommandArgs(raw, {}, {}, 2, 2);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    const std::int32_t id = FindTavlet(file, args.positional[1]);
    // SetTavletEnabled's result is not used. Instead, the outcome is confirmed from a fresh
    // TDataFile opened on the same path below.
    s.Db().SetTavletEnabled(s.Path(), id, enabled);
    TDataFile check(s.Files(), s.Prompt(), s.Path(), true);
    const int row = check.IndexOfRow(id);
    // The check fails if the row is gone or its Enabled flag, taken as a bool, does not match the
    // state that was asked for.
    if (row < 0 || (check.Rows().Get(row).Enabled != 0) != enabled) {
        throw std::runtime_error("could not change tavlet " + std::to_string(id) + ": " +
                                 file.LastError());
    }
    std::printf("tavlet %d %s\n", id, enabled ? "enabled" : "disabled");
    return 0;
}

void PrintCategories(const TCatArray& cats, std::int32_t parent, int depth,
                     std::set<std::int32_t>& shown) {
    for (const TCatRec& c : cats) {
        // shown.insert succeeds only the first time an ID is seen, so no category is printed twice
        // and a parent loop cannot recurse forever.
        if (c.ParentID == parent && shown.insert(c.ID).second) {
            // %*s with an empty string prints depth*2 spaces, so each level is indented by two
            // more.
            std::printf("%*s%s [%d]\n", depth * 2, "", Utf8(c.Name.View()).c_str(), c.ID);
            PrintCategories(cats, c.ID, depth + 1, shown);
        }
    }
}

// Deletes a category as the main window does: its tavlets and those of its
// subcategories become unassigned and the subcategories go too, all in one
// exclusive bracket.
void DeleteCategoryTree(TDatabase& db, TDataFile& file, const std::string& path, std::int32_t id) {
    const TCatArray cats = file.GetCategories();
    std::vector<std::int32_t> doomed = {id};
    // doomed grows while it is walked, so this is a breadth-first gathering of every descendant.
    // The find check keeps a category out of the list twice, even if the parent links loop.
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        for (const TCatRec& c : cats) {
            if (c.ParentID == doomed[i] &&
                std::find(doomed.begin(), doomed.end(), c.ID) == doomed.end()) {
                doomed.push_back(c.ID);
            }
        }
    }
    if (!db.LockFile(path)) {
        throw std::runtime_error("could not lock '" + path + "': " + file.LastError());
    }
    try {
        TMemRecArray rows;
        // The listing must contain tavlets of every category, because the loop filters by
        // CategoryId itself; only tavlets in doomed categories are rewritten.
        file.ListTavlets(CatTopLevel, rows);
        for (int i = 0; i < rows.Count(); ++i) {
            TMemRec row = rows.Get(i);
            if (std::find(doomed.begin(), doomed.end(), row.CategoryId) != doomed.end()) {
                row.CategoryId = CatUnassigned;
                db.UpdateTavletRecord(path, row.RecordId, row);
            }
        }
        // Deleting in reverse order of collection removes the deepest categories before their
        // parents.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            db.DeleteCategory(path, *it);
        }
        db.UnlockFile(path); // writes the whole series, or raises
    } catch (...) {
        db.UnlockFile(path); // still held when the series failed: nothing of it is written
        throw;
    }
}

int Categories(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(
        raw, {"--new", "--parent", "--rename", "--move", "--delete", "--to"}, {}, 1, 1);
    Session s(args);
    TDataFile& file = s.Open(args.positional[0]);
    TDatabase& db = s.Db();
    const std::string& path = s.Path();
    // Only one action runs per call, tried in the order --new, --rename, --move, --delete. With
    // none of them, the tree is printed.
    if (const auto name = args.Option("--new")) {
        const std::int32_t parent =
            args.Option("--parent") ? ToId(*args.Option("--parent"), "category id") : CatTopLevel;
        // A parent that is not given gives a top-level category; a negative id from NewCategory
        // means nothing was written.
        const std::int32_t id = db.NewCategory(path, Ansi(*name), parent);
        if (id < 0) {
            throw std::runtime_error("could not write to '" + path + "': " + file.LastError());
        }
        std::printf("added category '%s' as %d\n", name->c_str(), id);
        return 0;
    }
    if (const auto which = args.Option("--rename")) {
        // --to is shared: it is the new name for --rename and the new parent id for --move.
        const auto to = args.Option("--to");
        if (!to) {
            throw UsageError("--rename ID needs --to NAME");
        }
        if (!db.RenameCategory(path, ToId(*which, "category id"), Ansi(*to))) {
            throw std::runtime_error("no category " + *which + " could be renamed");
        }
        std::printf("renamed category %s\n", which->c_str());
        return 0;
    }
    if (const auto which = args.Option("--move")) {
        const auto to = args.Option("--to");
        if (!to) {
            throw UsageError("--move ID needs --to PARENT (-2 for the top level)");
        }
        if (!db.MoveCategory(path, ToId(*which, "category id"), ToId(*to, "category id"))) {
            throw std::runtime_error("category " + *which + " was not moved");
        }
        std::printf("moved category %s under %s\n", which->c_str(), to->c_str());
        return 0;
    }
    if (const auto which = args.Option("--delete")) {
        const std::int32_t id = ToId(*which, "category id");
        const TCatArray cats = file.GetCategories();
        // The id is checked against the current categories before anything is locked, so an
        // unknown id changes nothing.
        if (std::none_of(cats.begin(), cats.end(), [&](const TCatRec& c) { return c.ID == id; })) {
            throw std::runtime_error("no category " + *which);
        }
        DeleteCategoryTree(db, file, path, id);
        std::printf("deleted category %s; its tavlets are unassigned\n", which->c_str());
        return 0;
    }
    const TCatArray cats = file.GetCategories();
    std::set<std::int32_t> shown;
    PrintCategories(cats, CatTopLevel, 0, shown);
    // Categories the tree walk from the top level never reached are listed flat here, with the
    // parent their record names. These are orphans or members of a parent loop.
    for (const TCatRec& c : cats) {
        if (!shown.count(c.ID)) {
            std::printf("%s [%d] (parent %d not reachable)\n", Utf8(c.Name.View()).c_str(), c.ID,
                        c.ParentID);
        }
    }
    // The total counts every category, whether it was reached in the tree or listed flat.
    std::printf("%zu categor%s\n", cats.size(), cats.size() == 1 ? "y" : "ies");
    return 0;
}

int Convert(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {"--pattern"}, {}, 1, 1);
    ConsolePrompt prompt(args.Flag("--yes"));
    platform::PosixFileSystem files;
    const std::string& path = args.positional[0];
    // The file is opened directly rather than through a Session, because an old-format file has to
    // be detected and converted first. The pattern sets where the copy of the old file is written.
    TDataFile file(files, prompt, path, false,
                   args.Option("--pattern").value_or(DefaultBackupPattern));
    if (file.Status() == dfsMissing) {
        throw std::runtime_error("'" + path + "' does not exist");
    }
    // DetectVersion runs before Status is read, and the status checks below depend on what it
    // found.
    const int version = file.DetectVersion();
    if (file.Status() == dfsReady) {
        std::printf("'%s' is in the current format (version 2003) already\n", path.c_str());
        return 0;
    }
    // Only dfsOldFormat files go on to conversion. Any other status, such as an unrecognised file,
    // is reported with LastError.
    if (file.Status() != dfsOldFormat) {
        throw std::runtime_error("'" + path + "' cannot be converted: " + file.LastError());
    }
    // Running the command is the user's agreement to the conversion.
    if (!file.ConvertOldFile(version)) {
        throw std::runtime_error("the conversion of '" + path + "' failed: " + file.LastError());
    }
    // Opening and closing the file for reading comes before Rows() is counted for the message
    // below.
    if (file.OpenDataFile(dfm::Read)) {
        file.CloseDataFile();
    }
    std::printf("converted '%s' from version %d: %d tavlet(s)\n", path.c_str(), version,
                file.Rows().Count());
    // The backup name is printed whether or not the copy was made, so the user sees which path was
    // tried.
    if (file.BackupMade()) {
        std::printf("the old file was copied to '%s'\n", file.LastBackupName().c_str());
    } else {
        std::printf("no copy of the old file could be made at '%s'\n",
                    file.LastBackupName().c_str());
    }
    return 0;
}

int Check(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {}, {}, 1, 1);
    ConsolePrompt prompt(args.Flag("--yes"));
    platform::PosixFileSystem files;
    const DataFileReport r = CheckDataFile(files, prompt, args.positional[0]);
    // r.status is used as an index into this table, so the order of the names has to follow the
    // status values.
    static const char* const statusNames[] = {"ready", "error", "missing", "older format",
                                              "not recognised"};
    std::printf("file:          %s\n", args.positional[0].c_str());
    std::printf("version:       %d%s\n", r.version, r.version == 0 ? " (not recognised)" : "");
    std::printf("status:        %s\n", statusNames[r.status]);
    std::printf("tavlets:       %d\n", r.tavlets);
    // The category, entry and free-space figures are printed only for a ready file in the current
    // version.
    if (r.version == CurrentVersion && r.status == dfsReady) {
        std::printf("categories:    %d\n", r.categories);
        std::printf("entries:       %d (%d live)\n", r.entries, r.liveEntries);
        std::printf("free extents:  %d (%llu bytes)\n", r.freeExtents,
                    static_cast<unsigned long long>(r.freeBytes));
    }
    if (r.status == dfsOldFormat) {
        std::printf("note:          an older format; 'tavletctl convert' converts it\n");
    }
    for (const std::string& p : r.problems) {
        std::printf("problem:       %s\n", p.c_str());
    }
    // Any problem at all makes the exit code 1, after every problem has been printed on standard
    // output.
    if (!r.problems.empty()) {
        std::fprintf(stderr, "tavletctl: '%s' has %zu problem(s)\n", args.positional[0].c_str(),
                     r.problems.size());
        return 1;
    }
    std::printf("no problems found\n");
    return 0;
}

int Repair(const std::vector<std::string>& raw) {
    const CommandArgs args = ParseCommandArgs(raw, {}, {}, 1, 1);
    // false builds the prompt as if --yes were not given; "repair" does not list --yes in its
    // usage.
    ConsolePrompt prompt(false);
    platform::PosixFileSystem files;
    const std::string& path = args.positional[0];
    if (!files.Exists(path)) {
        throw std::runtime_error("no file '" + path + "'");
    }
    const DataFileReport check = CheckDataFile(files, prompt, path);
    // A clean, current, ready file is left as it is. Any other result from the check goes on to
    // RepairDataFile.
    if (check.version == CurrentVersion && check.status == dfsReady && check.problems.empty()) {
        std::printf("'%s' has no damage to repair\n", path.c_str());
        return 0;
    }
    const RepairReport r = RepairDataFile(files, prompt, path);
    if (!r.repaired) {
        std::fprintf(stderr, "tavletctl: '%s' could not be repaired: %s\n", path.c_str(),
                     r.error.c_str());
        return 1;
    }
    std::printf("recovered:     %d tavlet(s), %d categories\n", r.tavlets, r.categories);
    std::printf("damaged file:  kept as %s\n", r.keptAs.c_str());
    for (const std::string& note : r.notes) {
        std::printf("note:          %s\n", note.c_str());
    }
    return 0;
}

// The backup settings of the program (--program PATH as for config).
store::TBackup BackupOf(std::vector<std::string>& args, ConsolePrompt& prompt,
                        platform::FileSystem& files) {
    // OpenConfigSession takes --program out of args, which is why Backup and Restore call this
    // before ParseCommandArgs.
    const auto session = OpenConfigSession(args);
    session->config->LoadSettings(config::grp::Backup);
    store::BackupSettings settings = store::BackupSettingsFrom(*session->config);
    return store::TBackup(files, prompt, settings);
}

int Backup(const std::vector<std::string>& raw) {
    std::vector<std::string> rest = raw;
    ConsolePrompt prompt(false);
    platform::PosixFileSystem files;
    store::TBackup backup = BackupOf(rest, prompt, files);
    const CommandArgs args = ParseCommandArgs(rest, {}, {}, 1, 1);
    const std::string& path = args.positional[0];
    if (!files.Exists(path)) {
        throw std::runtime_error("no file '" + path + "'");
    }
    // A copy that was made still counts as a failure if the backup was stopped. On success,
    // generation 0 is the path of the copy just written.
    const bool made = backup.BackupFile(path, false);
    if (!made || backup.Stopped()) {
        std::fprintf(stderr, "tavletctl: '%s' was not backed up\n", path.c_str());
        return 1;
    }
    std::printf("backed up to %s\n", backup.GenerationPath(path, 0).c_str());
    return 0;
}

int Restore(const std::vector<std::string>& raw) {
    std::vector<std::string> rest = raw;
    ConsolePrompt prompt(false);
    platform::PosixFileSystem files;
    store::TBackup backup = BackupOf(rest, prompt, files);
    const CommandArgs args = ParseCommandArgs(rest, {}, {}, 2, 2);
    const std::string& path = args.positional[0];
    // The generation is parsed with ToId, so it has to be a whole number in ToId's range; per the
    // usage text, 0 is the latest copy.
    const int generation = ToId(args.positional[1], "generation");
    const std::string copy = backup.GenerationPath(path, generation);
    if (!files.Exists(copy)) {
        throw std::runtime_error("no backup '" + copy + "'");
    }
    if (!store::RestoreDataFile(files, prompt, path, copy)) {
        std::fprintf(stderr, "tavletctl: '%s' was not restored\n", path.c_str());
        return 1;
    }
    std::printf("restored %s from %s\n", path.c_str(), copy.c_str());
    return 0;
}

} // namespace

std::vector<Command> StoreCommands() {
    // " [--yes]" is appended only to the commands that build a Session from their arguments.
    const std::string yes = " [--yes]";
    std::vector<Command> commands = {
        {"list", "FILE [--category ID]" + yes, "list the tavlets of a data file", List},
        {"show", "FILE NAME|#ID" + yes, "show one tavlet in full", Show},
        {"add", "FILE NAME TEXT [--notes TEXT] [--category ID] [--disabled] [--rich]" + yes,
         "add a tavlet", Add},
        {"delete", "FILE NAME|#ID" + yes, "delete a tavlet", Delete},
        {"enable", "FILE NAME|#ID" + yes, "let a tavlet fire",
         [](const std::vector<std::string>& a) { return SetEnabled(a, true); }},
        {"disable", "FILE NAME|#ID" + yes, "keep a tavlet from firing",
         [](const std::vector<std::string>& a) { return SetEnabled(a, false); }},
        {"categories",
         "FILE [--new NAME [--parent ID] | --rename ID --to NAME | --move ID --to PARENT | "
         "--delete ID]" +
             yes,
         "show or change the categories", Categories},
        {"convert", "FILE [--pattern PATTERN]",
         "convert an older data file (a copy of the old one is kept)", Convert},
        {"check", "FILE", "report a data file's version, contents and damage", Check},
        {"backup", "FILE [--program PATH]",
         "back up a data file into its next generation, with the program's backup settings",
         Backup},
        {"restore", "FILE GENERATION [--program PATH]",
         "put backup generation GENERATION (0 = the latest) in place of a data file", Restore},
        {"repair", "FILE",
         "rebuild a damaged data file from what is left in it (the damaged file is kept)", Repair},
    };
    // Every command is wrapped by Guarded after the table is built, so new entries are wrapped as
    // well.
    for (Command& c : commands) {
        c = Guarded(std::move(c));
    }
    return commands;
}

} // namespace tavletctl
