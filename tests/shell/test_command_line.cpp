#include "shell/TCommandLine.h"
#include "shell/TStartPlan.h"

#include "platform/fake/ScriptedPrompt.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/TDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tavlets::shell;
using Args = std::vector<std::string>;
using tavlets::PromptAnswer;

TEST(CommandLine, DelayArguments) {
    const TCommandLine line({"/delay:3", "/delay:abc", "/delay:-2", "/SHOW", "/delay:1"});
    EXPECT_EQ(line.DelaySeconds(), (std::vector<unsigned>{3, 0, 0, 1}));
    EXPECT_TRUE(TCommandLine({}).DelaySeconds().empty());
}

TEST(CommandLine, FilesAreTheArgumentsAfterF) {
    struct Case {
        Args args;
        Args files;
    };
    const Case cases[] = {
        {{"/F", "/home/ann/work.tvx"}, {"/home/ann/work.tvx"}},
        {{"/F", "/a/x.tvx;  /b/y.tvx ", "/SHOW"}, {"/a/x.tvx", "/b/y.tvx"}},
        {{"/F", "\"/my files/z.tvx\"", "/b/w.tvx", "/N"}, {"/my files/z.tvx", "/b/w.tvx"}},
        {{"/HIDE", "/F"}, {}},
        {{"/F", ";;", "/T"}, {}},
        {{"/SHOW"}, {}},
        {{"/F", "/a.tvx", "/F", "/b.tvx"}, {"/a.tvx"}},   // the first "/F" only
        {{"/F", "/Projects/p.tvx"}, {"/Projects/p.tvx"}}, // a path, not "/P"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCommandLine(c.args).Files(), c.files) << c.args.size();
    }
}

TEST(CommandLine, ShowHideAndImport) {
    const TCommandLine line({"/IC", " /etc/tavlets/site.wcfg ", "/HIDE"});
    EXPECT_TRUE(line.Hide());
    EXPECT_FALSE(line.Show());
    EXPECT_EQ(line.ImportConfig().value_or(""), "/etc/tavlets/site.wcfg");
    EXPECT_FALSE(TCommandLine({"/IC"}).ImportConfig());
    EXPECT_EQ(
        TCommandLine({"/IC", "/home/ann/my", "settings.wcfg", "/N"}).ImportConfig().value_or(""),
        "/home/ann/my settings.wcfg");
    EXPECT_FALSE(TCommandLine({"/SHOWING"}).Show());
}

TEST(CommandLine, SwitchesOverrideSettings) {
    const TSwitchOverrides none = TCommandLine({}).Overrides();
    EXPECT_FALSE(none.Browse || none.NetworkMode || none.AutoSync || none.UseTray);
    EXPECT_FALSE(none.Minutes || none.UseSuffix || none.Prefix || none.Execution);

    const TSwitchOverrides o =
        TCommandLine({"/B", "/N", "/SM5", "/US", "/P;;", "/SOL", "/C", "/T", "/CI"}).Overrides();
    EXPECT_TRUE(o.Browse);
    EXPECT_FALSE(o.BrowseAll);
    EXPECT_TRUE(o.NetworkMode);
    EXPECT_FALSE(o.AutoSync); // "/SM5" is not "/S"
    EXPECT_EQ(o.Minutes, 5);
    EXPECT_EQ(o.UseSuffix, true);
    EXPECT_EQ(o.Prefix, ";;");
    EXPECT_TRUE(o.SolitaryUsage);
    EXPECT_EQ(o.CaseSensitive, 2);
    EXPECT_TRUE(o.UseTray);
    EXPECT_EQ(o.Execution, 2);

    EXPECT_EQ(TCommandLine({"/UP", "/CC"}).Overrides().UseSuffix, false);
    EXPECT_EQ(TCommandLine({"/UP", "/CC"}).Overrides().Execution, 0);
    EXPECT_EQ(TCommandLine({"/Pabc"}).Overrides().Prefix, "ab");
    EXPECT_EQ(TCommandLine({"/P"}).Overrides().Prefix, "");
    EXPECT_EQ(TCommandLine({"/SMx"}).Overrides().Minutes, 0);
}

TEST(CommandLine, RawTextRoundTrips) {
    const TCommandLine line({"/F", "/my files/a b.tvx", "/SHOW"});
    EXPECT_EQ(TCommandLine::FromRaw(line.Raw()).Args(), line.Args());
    EXPECT_TRUE(TCommandLine::FromRaw("").Empty());
}

TEST(StartPlan, WhenTheMainWindowStartsHidden) {
    struct Case {
        Args args;
        int progHotKey;
        bool showEditor;
        bool hidden;
    };
    const Case cases[] = {
        {{}, 0, false, false}, {{}, 1, false, true},        {{"/SHOW"}, 1, false, false},
        {{}, 1, true, false},  {{"/HIDE"}, 0, false, true}, {{"/HIDE", "/SHOW"}, 0, true, true},
        {{}, 6, false, true},
    };
    for (const Case& c : cases) {
        TShellSettings settings;
        settings.ProgHotKey = c.progHotKey;
        settings.ShowEditor = c.showEditor;
        EXPECT_EQ(StartsHidden(TCommandLine(c.args), settings), c.hidden)
            << c.progHotKey << c.showEditor << c.args.size();
    }
}

TEST(StartPlan, CommandLineFilesJoinTheConfiguredOnes) {
    const auto exists = [](const std::string& f) { return f.find("missing") == std::string::npos; };
    EXPECT_EQ(FilesToOpen({"/b.tvx", "/a.tvx"}, {}, exists), (Args{"/b.tvx", "/a.tvx"}));
    EXPECT_EQ(FilesToOpen({"/b.tvx", "/a.tvx"}, {"/c.tvx", "/a.tvx", "/missing.tvx"}, exists),
              (Args{"/a.tvx", "/b.tvx", "/c.tvx"}));
    EXPECT_EQ(FilesToOpen({"/b.tvx"}, {"/missing.tvx"}, exists), (Args{"/b.tvx"}));
}

// Settings that name tavlet files which are missing: each is asked about at
// start, and the list keeps every entry the user did not replace; nothing is
// swapped for a new default file.
TEST(StartPlan, MissingListedFilesAreAskedAboutAndStayListed) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("tavlets-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string one = (dir / "one.tvx").string();
    const std::string two = (dir / "two.tvx").string();
    const std::string other = (dir / "other.tvx").string();
    tavlets::platform::PosixFileSystem files;
    tavlets::store::DatabaseSettings settings;
    settings.DefaultDataFile = (dir / "Penwright Software/tavlets3.tvx").string();
    auto start = [&](tavlets::fake::ScriptedPrompt& prompt, int& opened) {
        tavlets::store::TDatabase db(files, prompt, settings);
        const Args kept =
            OpenListedFiles({one, two}, [&](std::string& path) { return db.OpenTavletFile(path); });
        opened = db.FileCount();
        return kept;
    };

    // Cancel both questions: both entries stay, nothing is created.
    tavlets::fake::ScriptedPrompt cancel;
    cancel.ScriptAnswer(PromptAnswer::Cancel);
    cancel.ScriptAnswer(PromptAnswer::Cancel);
    int opened = -1;
    EXPECT_EQ(start(cancel, opened), (Args{one, two}));
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(cancel.Asked().size(), 2u);
    EXPECT_EQ(cancel.Asked()[0].text,
              "The file, \"" + one + "\", does not exist.\r\nDo you want to create the file?");
    EXPECT_EQ(cancel.Asked()[1].caption, "Tavlets dBase.Open");
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(settings.DefaultDataFile));

    // Another file picked for the first, the second created: the picked file
    // takes the first entry's place.
    {
        tavlets::fake::ScriptedPrompt quiet;
        tavlets::store::TDatabase db(files, quiet, settings);
        ASSERT_NE(db.CreateTavletFile(other), nullptr);
    }
    tavlets::fake::ScriptedPrompt answers;
    answers.ScriptAnswer(PromptAnswer::No);  // do not create one.tvx
    answers.ScriptAnswer(PromptAnswer::Yes); // select a new file
    answers.ScriptFile(other);
    answers.ScriptAnswer(PromptAnswer::Yes); // create two.tvx
    EXPECT_EQ(start(answers, opened), (Args{other, two}));
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(answers.AllAnswersUsed());
    EXPECT_FALSE(fs::exists(settings.DefaultDataFile));
    fs::remove_all(dir);
}
