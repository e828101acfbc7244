// The import dialogs over real tavlet files: the text import dialog in each
// of its modes, the import of chosen tavlets from another tavlet file, and
// the main window's Import menu that opens them. A run cancelled half way
// leaves whole tavlets only.

#include "MainWinFixture.h"
#include "NextDialog.h"

#include "TfrmASCIIImport.h"
#include "TfrmImport.h"

#include <QAction>
#include <QMenu>

#include <fstream>

namespace tavlets::testing {
namespace {

using ui::MainCommand;
using ui::TfrmASCIIImport;
using ui::TfrmImport;

// Adds helpers that write input files under "in/" and compare a tavlet file's contents after it is
// read back from disk.
class ImportDialogTest : public MainWinTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        // Creates any missing folders in the name, e.g. "phrases/btw.txt", and writes in binary so
        // "\r\n" and NUL bytes stay as given.
        const std::string path = dir.Path("in/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Bundles the database, settings and prompt that the import dialogs work on.
    ui::TTransferContext Context() { return {*database, *config, prompt}; }

    // The tavlets of a file as a program opening it afresh reads them: name
    // and text, sorted.
    std::vector<std::pair<std::string, std::string>> Reread(const std::string& path) {
        const TMemRecArray rows = RereadTavlets(path);
        std::vector<std::pair<std::string, std::string>> tavlets;
        for (int i = 0; i < rows.Count(); ++i) {
            tavlets.emplace_back(rows.Get(i).Name.Str(), std::string(rows.Get(i).Replacement()));
        }
        // Sorting makes comparisons independent of storage order. Byte order puts capitals first,
        // so "SIG" sorts before "btw".
        std::sort(tavlets.begin(), tavlets.end());
        return tavlets;
    }

    // count CSV lines "tNNNN,<text of tNNNN>" whose texts are long enough
    // that a half-written one would show.
    std::string CsvLines(int count) {
        std::string csv;
        for (int i = 1; i <= count; ++i) {
            csv += Name(i) + "," + TextOf(i) + "\r\n";
        }
        return csv;
    }
    // Zero-padded to four digits, so sorted names follow numeric order: "t0009" comes before
    // "t0010". The 8-byte buffer holds "t" plus up to six digits and the terminator, well above
    // the 1500 used here.
    static std::string Name(int i) {
        char name[8];
        std::snprintf(name, sizeof name, "t%04d", i);
        return name;
    }
    // The 200 trailing 'x's make each text long enough that a cut-off write would fail the
    // comparison.
    static std::string TextOf(int i) { return "text of " + Name(i) + std::string(200, 'x'); }

    // Matches the exact caption, including its '&' mnemonic. When nothing matches, it records a
    // failure without stopping the test and returns nullptr.
    QAction* ImportItem(const QString& caption) {
        for (QAction* action : window->ImportMenu()->actions()) {
            if (action->text() == caption) {
                return action;
            }
        }
        ADD_FAILURE() << "no import item " << caption.toStdString();
        return nullptr;
    }
};

TEST_F(ImportDialogTest, EachModeHasItsCaptionsFilterAndProgressLine) {
    OpenFiles({"main.tvx"});
    struct Case {
        int mode;
        const char* caption;
        const char* browseTitle;
        const char* filter;
        const char* progress;
    };
    // `sources` is indexed by `c.mode`, so this requires Ascii, TaggedText, Csv and AutoCorrect to
    // be 0 to 3 in that order.
    const Case cases[] = {
        {TfrmASCIIImport::Ascii, "Import ASCII Delmited File", "Select ASCII File",
         "ASCII Delimited Files (*.txt)|*.txt|All Files (*.*)|*.*",
         "Importing from ASCII Delimited file, please wait ..."},
        {TfrmASCIIImport::TaggedText, "Import Text File", "Import Text File",
         "Text Files (*.txt*)|*.txt|All Files (*.*)|*.*",
         "Importing tavlets from Text File, please wait ..."},
        {TfrmASCIIImport::Csv, "Import CSV File", "Import CSV File",
         "CSV Files (*.csv*)|*.csv|All Files (*.*)|*.*",
         "Importing tavlets from CSV file, please wait ..."},
        {TfrmASCIIImport::AutoCorrect, "Import AutoCorrect File", "Import AutoCorrect File",
         "AutoCorrect Files (*.acl*)|*.acl|All Files (*.*)|*.*",
         "Importing from AutoCorrect file, please wait ..."},
    };
    // A one-line file of each kind, an AutoCorrect list with its end marker only.
    const std::string sources[] = {
        Write("a.txt", "\"sig\",\"Regards\"\r\n"), Write("t.txt", "<ITEM NAME>sig\r\nRegards"),
        Write("c.csv", "sig,Regards\r\n"), Write("e.acl", std::string(22, '\0'))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TfrmASCIIImport dialog({*database, *config, prompt}, c.mode);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.BrowseTitle(), c.browseTitle);
        EXPECT_EQ(dialog.BrowseFilter(), c.filter);
        EXPECT_EQ(dialog.DuplicatesLabel()->text(), QStringLiteral("What to do with Duplicates"));
        EXPECT_TRUE(dialog.DuplicatesLabel()->font().bold());
        EXPECT_TRUE(dialog.DuplicateButton()->isChecked());
        EXPECT_EQ(dialog.ReplaceButton()->text(), QStringLiteral("&Replace existing Tavlet"));
        EXPECT_EQ(dialog.PromptButton()->text(), QStringLiteral("&Prompt for Action"));

        // Browse puts the chosen file into the box, which enables OK.
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        // Queues the path that the next file dialog returns. The Browse click consumes it and
        // fills the box.
        prompt.ScriptFile(sources[c.mode]);
        dialog.BrowseButton()->click();
        ASSERT_FALSE(prompt.FileDialogs().empty());
        EXPECT_EQ(prompt.FileDialogs().back().caption, c.browseTitle);
        EXPECT_EQ(dialog.FileBox()->text().toStdString(), sources[c.mode]);
        EXPECT_TRUE(dialog.OkButton()->isEnabled());

        // During the run the choices give way to the progress line.
        dialog.show();
        std::vector<std::string> lines;
        // `Imported` fires as each tavlet is stored. At that moment the choices are hidden, the
        // progress bar is shown, and the label holds the mode's progress line.
        QObject::connect(&dialog, &TfrmASCIIImport::Imported, [&] {
            lines.push_back(dialog.DuplicatesLabel()->text().toStdString());
            EXPECT_FALSE(dialog.BrowseButton()->isVisible());
            EXPECT_FALSE(dialog.ReplaceButton()->isVisible());
            EXPECT_TRUE(dialog.ProgressBar()->isVisible());
            EXPECT_EQ(dialog.NameLabel()->text(), QStringLiteral("sig"));
            EXPECT_EQ(dialog.CountLabel()->text(), QStringLiteral("1"));
        });
        dialog.OkButton()->click();
        // The OK click runs the whole import before it returns; the dialog has then run and hidden
        // itself.
        EXPECT_TRUE(dialog.Ran());
        EXPECT_FALSE(dialog.isVisible());
        if (c.mode == TfrmASCIIImport::AutoCorrect) {
            EXPECT_TRUE(lines.empty()); // the end marker came first
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{c.progress}));
        }
    }
    // With the default Duplicate choice, each of the three one-line files adds another "sig"
    // instead of replacing it. The AutoCorrect file adds none, giving 3.
    EXPECT_EQ(Reread(DataPath("main.tvx")).size(), 3u);
}

TEST_F(ImportDialogTest, OkRefusesAnEmptyBoxAndAMissingFile) {
    OpenFiles({"main.tvx"});
    TfrmASCIIImport dialog(Context(), TfrmASCIIImport::Csv);
    dialog.show();
    // `accept()` is called directly. The first call has an empty box, the second a path to no
    // file; each gives one error and leaves the dialog open without running.
    dialog.accept();
    dialog.FileBox()->setText(QString::fromStdString(dir.Path("in/none.csv")));
    dialog.accept();
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets frmASCIIImport Error");
    EXPECT_EQ(prompt.Asked()[0].text,
              "You must select a file before continuing.\r\nPlease correct.");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.Asked()[1].caption, "Tavlets frmASCIIImport Error");
    EXPECT_EQ(prompt.Asked()[1].text, "The specified file does not exist.");
    EXPECT_FALSE(dialog.Ran());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.DuplicateButton()->isVisible()); // nothing started
}

// From the menu, with "Replace existing Tavlet": the file's tavlet of that
// name takes the imported text, the new ones are added, the list shows them.
TEST_F(ImportDialogTest, TheMenuImportsIntoTheCurrentFileWithTheChosenPolicy) {
    OpenFiles({"main.tvx"});
    AddTavlet("sig", "old text");
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(Enabled(MainCommand::Import));
    const std::string csv =
        Write("list.csv", "sig,\"new, \"\"quoted\"\" text\"\r\nbtw,by the way\r\n");
    // Set up before the menu item is triggered, because the dialog opens from inside `trigger()`.
    // It fills the box, picks Replace, then ends with OK.
    WorkNextDialog<TfrmASCIIImport>(DialogEnd::Ok, [&](TfrmASCIIImport& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import CSV File"));
        dialog.FileBox()->setText(QString::fromStdString(csv));
        dialog.ReplaceButton()->setChecked(true);
    });
    ImportItem(QStringLiteral("Import &CSV File..."))->trigger();
    EXPECT_EQ(Reread(DataPath("main.tvx")),
              (std::vector<std::pair<std::string, std::string>>{{"btw", "by the way"},
                                                                {"sig", "new, \"quoted\" text"}}));
    std::vector<std::string> shown = Names();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"btw", "sig"}));
    EXPECT_FALSE(w.KeepsShown());
}

// "Prompt for Action" asks per duplicate; Ignore leaves one out, Cancel
// stops the import with what came before it kept.
TEST_F(ImportDialogTest, PromptForActionAsksPerDuplicateAndCancelStops) {
    OpenFiles({"main.tvx"});
    AddTavlet("a", "old a");
    AddTavlet("b", "old b");
    const std::string csv = Write("dup.csv", "a,new a\r\nn1,one\r\nb,new b\r\nn2,two\r\n");
    // The scripted answers are used in order, one per duplicate.
    prompt.ScriptChoice(2);            // a: ignore this tavlet
    prompt.ScriptChoice(std::nullopt); // b: Cancel
    TfrmASCIIImport dialog(Context(), TfrmASCIIImport::Csv);
    dialog.FileBox()->setText(QString::fromStdString(csv));
    dialog.PromptButton()->setChecked(true);
    dialog.show();
    // Trace: "a" is a duplicate and is ignored, so its old text stays; "n1" is added; "b" is a
    // duplicate and Cancel stops the run there; "n2" is never read. This gives one ignored tavlet,
    // a cancelled result and exactly two questions.
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.Policy(), store::dpPrompt);
    EXPECT_TRUE(dialog.Result().cancelled);
    EXPECT_EQ(dialog.Result().ignored, 1);
    EXPECT_TRUE(prompt.AllAnswersUsed());
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Duplicate Tavlet Found");
    EXPECT_EQ(prompt.Asked()[0].text, "The tavlet, \"a\", conflicts with an existing tavlet.");
    EXPECT_EQ(Reread(DataPath("main.tvx")), (std::vector<std::pair<std::string, std::string>>{
                                                {"a", "old a"}, {"b", "old b"}, {"n1", "one"}}));
}

// Cancel pressed during a long import stops it after the tavlet under way:
// the file holds exactly the tavlets imported by then, each whole, across
// the batches the import writes them in.
TEST_F(ImportDialogTest, CancelHalfWayLeavesWholeTavletsOnly) {
    OpenFiles({"main.tvx"});
    const std::string csv = Write("long.csv", CsvLines(1500));
    // Network mode with auto sync starts the sync timer, which the test needs running before the
    // import.
    config->SetBoolean("Network Mode", true);
    config->SetBoolean("Auto Sync", true);
    ui::TMainWin& w = MakeWindow();
    ASSERT_TRUE(w.SyncTimer().isActive());
    // 777 of 1500 lines stops the run well inside the file and, as the test's comment says, across
    // the batches the import writes.
    constexpr int stopAt = 777;
    bool refreshHeld = true;
    WorkNextDialog<TfrmASCIIImport>(DialogEnd::Ok, [&](TfrmASCIIImport& dialog) {
        dialog.FileBox()->setText(QString::fromStdString(csv));
        // Passing the dialog as context ties the handler's connection to the dialog's lifetime.
        QObject::connect(&dialog, &TfrmASCIIImport::Imported, &dialog, [&](int count) {
            // The shared-file refresh never reads the file in mid-change.
            refreshHeld = refreshHeld && !w.SyncTimer().isActive();
            if (count == stopAt) {
                dialog.CancelButton()->click();
            }
        });
    });
    ImportItem(QStringLiteral("Import &CSV File..."))->trigger();
    const auto tavlets = Reread(DataPath("main.tvx"));
    ASSERT_EQ(tavlets.size(), std::size_t(stopAt));
    for (int i = 1; i <= stopAt; ++i) {
        // Because the names are zero-padded, the sorted result must be t0001 to t0777 in order,
        // each with its full text.
        EXPECT_EQ(tavlets[std::size_t(i - 1)], std::make_pair(Name(i), TextOf(i)));
    }
    EXPECT_EQ(Names().size(), std::size_t(stopAt));
    EXPECT_TRUE(prompt.Asked().empty());
    EXPECT_TRUE(refreshHeld);
    // Once the import ends, the sync timer runs again.
    EXPECT_TRUE(w.SyncTimer().isActive());
}

// A broken line stops the import with the error; the lines before it stay.
TEST_F(ImportDialogTest, AFormattingErrorKeepsTheTavletsBeforeIt) {
    OpenFiles({"main.tvx"});
    // The second line has a name and no text. "a" is stored first, and "c" after the error is
    // never imported.
    const std::string ascii = Write("bad.txt", "\"a\",\"one\"\r\n\"b\"\r\n\"c\",\"three\"\r\n");
    TfrmASCIIImport dialog(Context(), TfrmASCIIImport::Ascii);
    dialog.FileBox()->setText(QString::fromStdString(ascii));
    dialog.show();
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.Result().failed);
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Import ASCII Error");
    EXPECT_TRUE(prompt.Asked()[0].text.starts_with(
        "Importing was interrupted due to a formatting error in the file."));
    EXPECT_EQ(Reread(DataPath("main.tvx")),
              (std::vector<std::pair<std::string, std::string>>{{"a", "one"}}));
}

// Another expander's file is read by its type; the closing box says what
// was imported and what was left out, and why.
TEST_F(ImportDialogTest, AnotherExpandersFileIsReadByItsTypeAndSummed) {
    OpenFiles({"main.tvx"});
    // Read by its ".ahk" type: the plain entry is imported, and the entry with an option between
    // its first colons is skipped and named in the summary.
    const std::string script = Write("mine.ahk", "::btw::by the way\r\n:X:run::MsgBox run\r\n");
    TfrmASCIIImport dialog(Context(), TfrmASCIIImport::ByFileType);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import from Another Text Expander"));
    EXPECT_TRUE(dialog.BrowseFilter().starts_with(
        "Text Expander Files (*.yml *.yaml *.ahk *.json)|*.yml;*.yaml;*.ahk;*.json|"));

    // A file no reader knows is refused before anything is read.
    dialog.FileBox()->setText(QString::fromStdString(Write("notes.doc", "::a::b\r\n")));
    dialog.show();
    dialog.OkButton()->click();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets frmASCIIImport Error");
    EXPECT_FALSE(dialog.Ran());

    dialog.FileBox()->setText(QString::fromStdString(script));
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.Ran());
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[1].caption, "Tavlets Import");
    const std::string& summary = prompt.Asked()[1].text;
    EXPECT_NE(summary.find("Imported: 1 new"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Skipped: 1."), std::string::npos) << summary;
    EXPECT_NE(summary.find("run"), std::string::npos) << summary; // the entry left out is named
    EXPECT_EQ(Reread(DataPath("main.tvx")),
              (std::vector<std::pair<std::string, std::string>>{{"btw", "by the way"}}));
}

// An AutoKey library is a folder: the Folder button, shown only when the
// file's type tells the format, chooses one with a folder dialog.
TEST_F(ImportDialogTest, AnAutoKeyFolderIsChosenWithTheFolderButton) {
    OpenFiles({"main.tvx"});
    // In each fixed-format mode the Folder button stays hidden even when the dialog is shown.
    for (int mode : {TfrmASCIIImport::Ascii, TfrmASCIIImport::TaggedText, TfrmASCIIImport::Csv,
                     TfrmASCIIImport::AutoCorrect}) {
        TfrmASCIIImport fixed(Context(), mode);
        fixed.show();
        EXPECT_FALSE(fixed.FolderButton()->isVisible()) << mode;
    }
    Write("phrases/btw.txt", "by the way");
    Write("phrases/.btw.json", R"({"abbreviation": {"abbreviations": ["btw"]}})");
    const std::string folder = dir.Path("in/phrases");
    TfrmASCIIImport dialog(Context(), TfrmASCIIImport::ByFileType);
    dialog.show();
    ASSERT_TRUE(dialog.FolderButton()->isVisible());
    EXPECT_EQ(dialog.FolderButton()->text(), QStringLiteral("&Folder..."));

    // The dialog records follow the clicks: [0] the cancelled folder pick, [1] the chosen folder,
    // [2] Browse, and [3] the folder pick that starts where the box points.
    prompt.ScriptFile(std::nullopt); // cancelled: the box keeps what it had
    dialog.FolderButton()->click();
    EXPECT_TRUE(dialog.FileBox()->text().isEmpty());
    prompt.ScriptFile(folder);
    dialog.FolderButton()->click();
    ASSERT_EQ(prompt.FileDialogs().size(), 2u);
    EXPECT_TRUE(prompt.FileDialogs()[1].folder);
    EXPECT_FALSE(prompt.FileDialogs()[1].forSaving);
    EXPECT_EQ(prompt.FileDialogs()[1].caption, "Select an AutoKey Phrase Folder");
    EXPECT_EQ(dialog.FileBox()->text().toStdString(), folder);
    // Browse picks files, never a folder.
    prompt.ScriptFile(std::nullopt);
    dialog.BrowseButton()->click();
    ASSERT_EQ(prompt.FileDialogs().size(), 3u);
    EXPECT_FALSE(prompt.FileDialogs()[2].folder);
    // Chosen again, the folder dialog starts in the folder of the box.
    prompt.ScriptFile(std::nullopt);
    dialog.FolderButton()->click();
    EXPECT_EQ(prompt.FileDialogs()[3].initialFolder, folder);

    // The box now holds the folder, so OK imports the folder's single phrase as "btw".
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.Ran());
    EXPECT_FALSE(dialog.Result().failed) << dialog.Result().error;
    EXPECT_EQ(Reread(DataPath("main.tvx")),
              (std::vector<std::pair<std::string, std::string>>{{"btw", "by the way"}}));
}

// Builds the source as a separate tavlet file through a second database. Its own settings keep it
// apart from the fixture's database.
class TavletFileImportTest : public ImportDialogTest {
protected:
    // A second tavlet file, not open, holding names.
    std::string Source(const std::vector<std::string>& names) {
        const std::string path = dir.Path("in/source.tvx");
        std::filesystem::create_directories(dir.Path("in"));
        store::DatabaseSettings otherSettings;
        store::TDatabase other(files, prompt, otherSettings);
        EXPECT_TRUE(other.CreateTavletFile(path));
        // The open call is given a copy, so the returned path stays as built even if the call
        // changes the string it receives.
        std::string opened = path;
        EXPECT_TRUE(other.OpenTavletFile(opened));
        for (const std::string& name : names) {
            SaveSampleTavlet(other, path, name, "text of " + name, -1, true,
                             name == "sfx" ? 0x3 : 0);
        }
        return path;
    }
};

TEST_F(TavletFileImportTest, ChosenTavletsAreImportedAndConflictsLeftOut) {
    OpenFiles({"main.tvx"});
    // The existing "SIG" and the imported "sig" conflict although their case differs.
    AddTavlet("SIG", "mine");
    const std::string source = Source({"sig", "btw", "sfx"});
    TfrmImport dialog(Context());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Tavlets"));
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());

    prompt.ScriptFile(source);
    dialog.SelectFileButton()->click();
    ASSERT_EQ(prompt.FileDialogs().size(), 1u);
    EXPECT_EQ(prompt.FileDialogs()[0].caption, "Select File to Import");
    EXPECT_EQ(prompt.FileDialogs()[0].filter, "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*");
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Replacement Keys"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("sig"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("text of sig"));
    // Rows follow the order the tavlets were saved: sig, btw, sfx.
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("b,c"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());

    list->topLevelItem(0)->setSelected(true);
    // Import is enabled as soon as one row is selected. Select All turns itself off once every row
    // is selected.
    EXPECT_TRUE(dialog.ImportButton()->isEnabled());
    EXPECT_TRUE(dialog.SelectAllButton()->isEnabled());
    dialog.SelectAllButton()->click();
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_FALSE(dialog.SelectAllButton()->isEnabled());

    // OK on the warning leaves "sig" out and lets the rest go on; Cancel would stop the import
    // instead.
    prompt.ScriptAnswer(PromptAnswer::Ok); // sig: told, left out
    dialog.ImportButton()->click();
    EXPECT_TRUE(prompt.AllAnswersUsed());
    ASSERT_EQ(prompt.Asked().size(), 2u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Import Warning");
    EXPECT_EQ(prompt.Asked()[0].text,
              "The Tavlet, \"sig\", conflicts with another Tavlet.\r\nThis Tavlet will not be "
              "imported.\r\n\r\nClick Cancel to stop importing.");
    EXPECT_EQ(prompt.Asked()[1].caption, "Tavlets Import");
    EXPECT_EQ(prompt.Asked()[1].text, "Import Complete");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Reread(DataPath("main.tvx")),
              (std::vector<std::pair<std::string, std::string>>{
                  {"SIG", "mine"}, {"btw", "text of btw"}, {"sfx", "text of sfx"}}));
}

TEST_F(TavletFileImportTest, TheCurrentFileItselfIsRefused) {
    OpenFiles({"main.tvx"});
    AddTavlet("sig");
    TfrmImport dialog(Context());
    prompt.ScriptFile(DataPath("main.tvx"));
    // `SelectFile()` is called directly, and the open file itself is refused before any rows are
    // listed.
    EXPECT_FALSE(dialog.SelectFile());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets ImportForm Error");
    EXPECT_EQ(prompt.Asked()[0].text,
              "The file, \"" + DataPath("main.tvx") + "\", is currently in use by Tavlets.");
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
}

// From the menu; Cancel during the run: "Import Interupted", and the file
// holds the tavlets imported before it, whole.
TEST_F(TavletFileImportTest, CancelHalfWayIsInterruptedWithWholeTavlets) {
    OpenFiles({"main.tvx"});
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) {
        names.push_back(Name(i));
    }
    const std::string source = Source(names);
    ui::TMainWin& w = MakeWindow();
    prompt.ScriptFile(source);
    WorkNextDialog<TfrmImport>(DialogEnd::Cancel, [&](TfrmImport& dialog) {
        dialog.SelectFileButton()->click();
        dialog.SelectAllButton()->click();
        // Each `Imported` call shows the progress as "count/40", with the list disabled. Cancel at
        // 15 stops the run after that tavlet.
        QObject::connect(&dialog, &TfrmImport::Imported, &dialog, [&dialog](int count) {
            EXPECT_EQ(dialog.CountLabel()->text(), QStringLiteral("%1/40").arg(count));
            EXPECT_FALSE(dialog.List()->isEnabled());
            if (count == 15) {
                dialog.CancelButton()->click();
            }
        });
        dialog.ImportButton()->click();
    });
    // The main window made above supplies the Import menu, whose item opens the dialog handled
    // above.
    ImportItem(QStringLiteral("Import &Tavlets File..."))->trigger();
    ASSERT_FALSE(prompt.Asked().empty());
    EXPECT_EQ(prompt.Asked().back().text, "Import Interupted");
    const auto tavlets = Reread(DataPath("main.tvx"));
    // Exactly the first 15 tavlets, t0001 to t0015 with their full texts, are in the file and in
    // the list.
    ASSERT_EQ(tavlets.size(), 15u);
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(tavlets[std::size_t(i - 1)], std::make_pair(Name(i), "text of " + Name(i)));
    }
    EXPECT_EQ(Names().size(), 15u);
    (void)w;
}

} // namespace
} // namespace tavlets::testing
