// The export commands and dialog, the printed list and the printer font, over
// real tavlet files. The printed list is rendered to PDF and its text read
// back with pdftotext.

#include "MainWinFixture.h"
#include "NextDialog.h"

#include "TListPrinter.h"
#include "TfrmExport.h"
#include "TfrmPrinterFont.h"

#include "store/TavletSort.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>

#include <fstream>
#include <sstream>

namespace tavlets::testing {
namespace {

using ui::MainCommand;
using ui::TfrmExport;

class ExportPrintTest : public MainWinTest {
protected:
    ui::TTransferContext Context() { return {*database, *config, prompt}; }

    static std::vector<std::string> NamesOf(const TMemRecArray& rows) {
        std::vector<std::string> names;
        for (int i = 0; i < rows.Count(); ++i) {
            names.push_back(rows.Get(i).Name.Str());
        }
        return names;
    }
    QAction* MenuItem(QMenu* menu, const QString& caption) {
        for (QAction* action : menu->actions()) {
            if (action->text() == caption) {
                return action;
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
        return nullptr;
    }
    static std::string Name(int i) {
        char name[8];
        std::snprintf(name, sizeof name, "t%04d", i);
        return name;
    }
};

TEST_F(ExportPrintTest, TheMenuItemsAreThereAndFollowTheFileAndThePrinters) {
    OpenFiles({"main.tvx"});
    ui::TMainWin& w = MakeWindow();
    QStringList imports;
    for (QAction* action : w.ImportMenu()->actions()) {
        imports << action->text();
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(imports, (QStringList{QStringLiteral("Import &CSV File..."),
                                    QStringLiteral("Import &ASCII Delimited File..."),
                                    QStringLiteral("Import &Text File..."),
                                    QStringLiteral("Import &Tavlets File..."),
                                    QStringLiteral("Import Word &AutoCorrect File..."),
                                    QStringLiteral("Import from &Other Text Expander...")}));
    QStringList exports;
    for (QAction* action : w.ExportMenu()->actions()) {
        exports << action->text();
    }
    EXPECT_EQ(exports, (QStringList{QStringLiteral("Export &Text File..."),
                                    QStringLiteral("Export &Tavlets File..."),
                                    QStringLiteral("&Output Tavlet List...")}));
    EXPECT_TRUE(Enabled(MainCommand::Import));
    EXPECT_TRUE(Enabled(MainCommand::Export));
    EXPECT_FALSE(w.Action(MainCommand::Import)->toolTip().contains(QStringLiteral("coming")));
    // Printing needs a printer; the font and the preview do not.
    w.SetPrinterCount(0);
    EXPECT_FALSE(Enabled(MainCommand::PrintList));
    EXPECT_TRUE(Enabled(MainCommand::PrinterFont));
    EXPECT_TRUE(w.PrintPreviewAction()->isEnabled());
    w.SetPrinterCount(2);
    EXPECT_TRUE(Enabled(MainCommand::PrintList));
    EXPECT_EQ(w.Action(MainCommand::PrintList)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // Browsing all files: neither importing, exporting nor printing.
    window.reset();
    ui::TMainWin& browsing = MakeWindow(false, true);
    browsing.SetPrinterCount(2);
    EXPECT_FALSE(Enabled(MainCommand::Import));
    EXPECT_FALSE(Enabled(MainCommand::Export));
    EXPECT_FALSE(Enabled(MainCommand::PrintList));
    EXPECT_FALSE(Enabled(MainCommand::PrinterFont));
}

// Tagged text and the listing through the menu: the save dialog, the
// default extension, the file written and the closing box.
TEST_F(ExportPrintTest, TextExportAndListingWriteTheFileAndSaySo) {
    OpenFiles({"main.tvx"});
    AddTavlet("sig", "Regards\r\n");
    ui::TMainWin& w = MakeWindow();
    prompt.ScriptFile(dir.Path("out/tagged"));
    std::filesystem::create_directories(dir.Path("out"));
    MenuItem(w.ExportMenu(), QStringLiteral("Export &Text File..."))->trigger();
    ASSERT_EQ(prompt.FileDialogs().size(), 1u);
    EXPECT_EQ(prompt.FileDialogs()[0].caption, "Select Filename");
    EXPECT_EQ(prompt.FileDialogs()[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_TRUE(prompt.FileDialogs()[0].forSaving);
    EXPECT_EQ(ReadText(dir.Path("out/tagged.txt")), "<ITEM NAME>sig\r\nRegards\r\n");
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Export Text File");
    EXPECT_EQ(prompt.Asked()[0].text, "Export Complete");

    prompt.ScriptFile(dir.Path("out/list.txt"));
    MenuItem(w.ExportMenu(), QStringLiteral("&Output Tavlet List..."))->trigger();
    EXPECT_EQ(ReadText(dir.Path("out/list.txt")),
              "Tavlet: sig\r\nReplacement Text: Regards\r\n\r\n\r\n");
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlets Output Tavlet List");
    EXPECT_EQ(prompt.Asked().back().text, "Ouput Complete");

    // A failed export says so, and no completion box follows.
    const std::size_t asked = prompt.Asked().size();
    prompt.ScriptFile(dir.Path("missing/folder/x.txt"));
    MenuItem(w.ExportMenu(), QStringLiteral("Export &Text File..."))->trigger();
    ASSERT_EQ(prompt.Asked().size(), asked + 1);
    EXPECT_EQ(prompt.Asked().back().caption, "Tavlets ExportItems");
    EXPECT_EQ(prompt.Asked().back().icon, PromptIcon::Error);
}

TEST_F(ExportPrintTest, ChosenTavletsGoIntoANewFileUnassignedWithTheirNotesAndScopes) {
    OpenFiles({"main.tvx"});
    const std::int32_t catId = database->NewCategory(DataPath("main.tvx"), "Work", -1);
    ASSERT_GE(catId, 0);
    AddTavlet("alpha", "first", true, catId);
    const std::int32_t beta = AddTavlet("beta", "second");
    AddTavlet("gamma", "third");
    TTavletHead head;
    std::string text;
    std::string notes;
    ASSERT_TRUE(database->LoadTavlet(DataPath("main.tvx"), beta, head, text, notes));
    ASSERT_GE(database->SaveTavlet(DataPath("main.tvx"), beta, "a note", text, head), 0);
    TScopeArray scopes(1);
    scopes[0].Title.Assign("Mail");
    database->SaveScope(DataPath("main.tvx"), beta, scopes, 0);
    database->SortTavlets(DataPath("main.tvx"), store::colName, true);

    TfrmExport dialog(Context());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Tavlets"));
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->columnWidth(0), 80);
    EXPECT_EQ(list->columnWidth(1), 340);
    EXPECT_EQ(list->columnWidth(2), 60);
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());
    EXPECT_TRUE(dialog.SelectAllButton()->isEnabled());
    list->topLevelItem(0)->setSelected(true); // alpha
    list->topLevelItem(1)->setSelected(true); // beta
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());

    // The target may not be an open file.
    prompt.ScriptFile(DataPath("main.tvx"));
    dialog.ExportButton()->click();
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Export Error");
    EXPECT_EQ(prompt.Asked()[0].text, "You cannot export to a file you currently have open");
    EXPECT_EQ(prompt.FileDialogs()[0].caption, "Select a File to Export to");
    EXPECT_EQ(prompt.FileDialogs()[0].filter, "Tavlets Files (*.tvx)|*.tvx|All Files (*.*)|*.*");

    std::vector<QString> closeCaptions;
    QObject::connect(&dialog, &TfrmExport::Exported,
                     [&] { closeCaptions.push_back(dialog.CloseButton()->text()); });
    prompt.ScriptFile(dir.Path("out/chosen")); // the extension is added
    std::filesystem::create_directories(dir.Path("out"));
    dialog.ExportButton()->click();
    EXPECT_EQ(closeCaptions, (std::vector<QString>(2, QStringLiteral("Cancel"))));
    EXPECT_EQ(dialog.CloseButton()->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Result().exported, 2);

    const TMemRecArray rows = RereadTavlets(dir.Path("out/chosen.tvx"));
    EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"alpha", "beta"}));
    for (int i = 0; i < rows.Count(); ++i) {
        EXPECT_EQ(rows.Get(i).CategoryId, -1);
    }
    EXPECT_EQ(rows.Get(1).NotesHead.Str(), "a note");
    ASSERT_EQ(rows.Get(1).Scopes.size(), 1u);
    EXPECT_EQ(rows.Get(1).Scopes[0].Title.Str(), "Mail");
    EXPECT_EQ(rows.Get(1).GlobalScope, 0);
}

// Cancel during the export: the new file holds the tavlets exported before
// it, each whole; the dialog stays open and closes on the next press.
TEST_F(ExportPrintTest, CancelHalfWayLeavesAFileOfWholeTavlets) {
    OpenFiles({"main.tvx"});
    for (int i = 1; i <= 40; ++i) {
        AddTavlet(Name(i), "text of " + Name(i) + std::string(300, 'y'));
    }
    ui::TMainWin& w = MakeWindow();
    const std::string target = dir.Path("out/part.tvx");
    std::filesystem::create_directories(dir.Path("out"));
    prompt.ScriptFile(target);
    WorkNextDialog<TfrmExport>(DialogEnd::Cancel, [&](TfrmExport& dialog) {
        dialog.SelectAllButton()->click();
        QObject::connect(&dialog, &TfrmExport::Exported, &dialog, [&dialog](int count) {
            EXPECT_EQ(dialog.CountLabel()->text(), QStringLiteral("%1/40").arg(count));
            if (count == 12) {
                dialog.CloseButton()->click();
            }
        });
        dialog.ExportButton()->click();
        EXPECT_TRUE(dialog.Result().stopped);
        EXPECT_TRUE(dialog.isVisible());
    });
    MenuItem(w.ExportMenu(), QStringLiteral("Export &Tavlets File..."))->trigger();
    const TMemRecArray rows = RereadTavlets(target);
    ASSERT_EQ(rows.Count(), 12);
    for (int i = 0; i < rows.Count(); ++i) {
        EXPECT_EQ(rows.Get(i).Name.Str(), Name(i + 1));
        EXPECT_EQ(std::string(rows.Get(i).Replacement()),
                  "text of " + Name(i + 1) + std::string(300, 'y'));
    }
}

TEST(ListPrinterRows, ARowShowsTheFirst50CharactersWithBreaksAsSpaces) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const Case cases[] = {
        {"short", "short"},
        {"", ""},
        // CR LF becomes one space; the cut comes before the breaks are turned.
        {"one\r\ntwo", "one two"},
        {"a\nb\rc", "ab c"},
        {letters + letters + letters, (letters + letters).substr(0, 50)},
        {std::string(48, 'x') + "\r\nyz", std::string(48, 'x') + " "},
        // Rich text shows as its plain text.
        {"{\\rtf1\\ansi {\\b bold} words}", "bold words"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::TListPrinter::RowText(c.stored), c.shown) << c.stored;
    }
}

class PrintedListTest : public ExportPrintTest {
protected:
    // The printed list as text: pdftotext of the PDF the window printed.
    std::string PrintToText(ui::TMainWin& w, int* pages = nullptr) {
        const std::string pdf = dir.Path("out/list.pdf");
        std::filesystem::create_directories(dir.Path("out"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        EXPECT_TRUE(w.PrintListTo(printer));
        QProcess pdftotext;
        pdftotext.start(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
        if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext (poppler-utils) could not read the printed list";
            return {};
        }
        const std::string text = pdftotext.readAllStandardOutput().toStdString();
        if (pages != nullptr) {
            *pages = int(std::count(text.begin(), text.end(), '\f'));
        }
        return text;
    }
    // The printed lines that hold needle, with runs of spaces made single.
    static std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line, '\n')) {
            std::string single;
            for (const char c : line) {
                if (c == '\f') {
                    continue;
                }
                if (!(c == ' ' && !single.empty() && single.back() == ' ')) {
                    single += c;
                }
            }
            while (!single.empty() && single.front() == ' ') {
                single.erase(0, 1);
            }
            while (!single.empty() && single.back() == ' ') {
                single.pop_back();
            }
            if (single.find(needle) != std::string::npos) {
                lines.push_back(single);
            }
        }
        return lines;
    }
};

TEST_F(PrintedListTest, EachRowShowsTheNameAndTheShortenedText) {
    OpenFiles({"main.tvx"});
    std::string long120;
    for (int i = 0; i < 12; ++i) {
        long120 += "word" + std::to_string(i) + (i == 3 ? "\r\n" : "----");
    }
    while (long120.size() < 120) {
        long120 += 'z';
    }
    AddTavlet("long", long120);
    AddTavlet("rich", "{\\rtf1\\ansi {\\b Kind} regards}");
    ui::TMainWin& w = MakeWindow();
    const std::string text = PrintToText(w);
    // The header: the file's path beside its label, the page number.
    EXPECT_EQ(LinesWith(text, "Tavlet File:"),
              (std::vector<std::string>{"Tavlet File: " + DataPath("main.tvx")}));
    // The text after the name: its first 50 characters, the line break as one space.
    std::string expected = long120.substr(0, 50);
    expected.replace(expected.find("\r\n"), 2, " ");
    EXPECT_EQ(LinesWith(text, "word0"), (std::vector<std::string>{"long " + expected}));
    EXPECT_EQ(text.find(long120.substr(50, 10)), std::string::npos);
    EXPECT_EQ(LinesWith(text, "regards"), (std::vector<std::string>{"rich Kind regards"}));
}

TEST_F(PrintedListTest, ALongListGoesOnOnNewPagesEachWithItsHeader) {
    OpenFiles({"main.tvx"});
    for (int i = 1; i <= 150; ++i) {
        AddTavlet(Name(i), "text " + std::to_string(i));
    }
    config->SetInteger("Size", 14);
    ui::TMainWin& w = MakeWindow();
    int pages = 0;
    const std::string text = PrintToText(w, &pages);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(LinesWith(text, "Tavlet File:").size(), std::size_t(pages));
    // Every tavlet once, none lost at a page break.
    for (int i = 1; i <= 150; ++i) {
        EXPECT_EQ(LinesWith(text, Name(i) + " text " + std::to_string(i)).size(), 1u) << i;
    }
    // The page numbers, each on a line of its own.
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(LinesWith(text, std::to_string(page)).size() >= 1, true);
        const auto lines = LinesWith(text, std::to_string(page));
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(page)), lines.end())
            << "page " << page;
    }
}

TEST_F(PrintedListTest, APrinterThatCannotStartIsReported) {
    OpenFiles({"main.tvx"});
    AddTavlet("sig", "Regards");
    ui::TMainWin& w = MakeWindow();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.Path("no/such/folder/list.pdf")));
    EXPECT_FALSE(w.PrintListTo(printer));
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets Print Error");
    EXPECT_EQ(prompt.Asked()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompt.Asked()[0].text.starts_with(
        "Tavlets is unable to print at this time.  The following error was reported:\r\n"));
    EXPECT_TRUE(prompt.Asked()[0].text.ends_with(
        "\r\nPlease make sure that the printer is connected and ready to print."));
}

TEST_F(PrintedListTest, ThePreviewShowsTheListsPages) {
    OpenFiles({"main.tvx"});
    for (int i = 1; i <= 150; ++i) {
        AddTavlet(Name(i), "text");
    }
    config->SetInteger("Size", 14);
    ui::TMainWin& w = MakeWindow();
    int pages = 0;
    WorkNextDialog<QPrintPreviewDialog>(DialogEnd::Cancel, [&](QPrintPreviewDialog& preview) {
        auto* widget = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        widget->updatePreview();
        pages = widget->pageCount();
    });
    ASSERT_TRUE(w.PrintPreviewAction()->isEnabled());
    w.PrintPreviewAction()->trigger();
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(PrintedListTest, ThePrinterFontIsChosenAndStored) {
    OpenFiles({"main.tvx"});
    ui::TMainWin& w = MakeWindow();
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    WorkNextDialog<ui::TfrmPrinterFont>(DialogEnd::Ok, [&](ui::TfrmPrinterFont& dialog) {
        // The stored font: 8 points, no style, black.
        EXPECT_EQ(dialog.SizeBox()->value(), 8);
        EXPECT_FALSE(dialog.BoldBox()->isChecked());
        EXPECT_EQ(dialog.ColourBox()->currentText(), QStringLiteral("Black"));
        dialog.FamilyBox()->setCurrentFont(QFont(family));
        dialog.SizeBox()->setValue(13);
        dialog.BoldBox()->setChecked(true);
        dialog.ItalicBox()->setChecked(true);
        dialog.StrikeoutBox()->setChecked(true);
        dialog.ColourBox()->setCurrentText(QStringLiteral("Navy"));
        EXPECT_EQ(dialog.Sample()->font().pointSize(), 13);
    });
    w.Action(MainCommand::PrinterFont)->trigger();
    EXPECT_EQ(config->Text("Name"), QFont(family).family().toStdString());
    EXPECT_EQ(config->Integer("Size"), 13);
    EXPECT_TRUE(config->Boolean("Bold"));
    EXPECT_TRUE(config->Boolean("Italics"));
    EXPECT_TRUE(config->Boolean("Strikeout"));
    EXPECT_FALSE(config->Boolean("Underline"));
    EXPECT_EQ(config->Integer("Color"), 0x800000); // $00BBGGRR

    // Stored: a program starting now reads it, and the dialog shows it again.
    config::TConfigManager later(MainWinTest::Context());
    later.ReadPrefLocation();
    later.LoadSettings(0);
    EXPECT_EQ(later.Integer("Size"), 13);
    EXPECT_TRUE(later.Boolean("Bold"));
    EXPECT_EQ(later.Integer("Color"), 0x800000);
    WorkNextDialog<ui::TfrmPrinterFont>(DialogEnd::Cancel, [](ui::TfrmPrinterFont& dialog) {
        EXPECT_EQ(dialog.ColourBox()->currentText(), QStringLiteral("Navy"));
        EXPECT_TRUE(dialog.StrikeoutBox()->isChecked());
        // Cancel changes nothing.
        dialog.SizeBox()->setValue(30);
    });
    w.Action(MainCommand::PrinterFont)->trigger();
    EXPECT_EQ(config->Integer("Size"), 13);
}

} // namespace
} // namespace tavlets::testing
