// Draws the tavlet editor over a sample file, once with a plain tavlet and once
// with a rich one, and saves both as PNG:
//   editor_screenshot <plain.png> <rich.png>
// Run it under xvfb-run for the pictures in docs/ (scripts/screenshots.sh).

#include "SampleHome.h"
#include "TfrmEditor.h"

#include <QApplication>
#include <QPixmap>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace tavlets;

namespace {

std::int32_t Add(store::TDatabase& db, const std::string& file, const char* name,
                 const std::string& text, const std::string& notes, bool rich) {
    TTavletHead head;
    head.Name.Assign(name);
    head.Enabled = 1;
    head.CaseMode = 1;
    head.UseGlobal = 1;
    head.CategoryId = -1;
    head.RichText = rich ? 1 : 0;
    return db.SaveTavlet(file, -1, notes, text, head);
}

const char* const kPlain = "Minutes of the meeting on <DD Mmmmm YYYY{NF000}>\r\n"
                           "\r\n"
                           "Present:<TAB>\r\n"
                           "Apologies:<TAB>\r\n"
                           "<IMSD:250>\r\n"
                           "1. Last minutes\r\n"
                           "2. Orders this month\r\n"
                           "3. Any other business\r\n"
                           "\r\n"
                           "Next meeting: <Day of Week 3{NF007}>, 10:00<ARROW UP><END>";

const char* const kRich =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
    "Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue128;\\red128\\green0\\blue0;\\red0\\green128\\blue0;}"
    "\\pard\\qc\\f0\\fs32\\b\\cf1 Order confirmation\\b0\\cf0\\fs20\\par"
    "\\pard\\ql\\par Dear customer,\\par"
    "\\par thank you for your order. We ship it \\b within two days\\b0  to the address you "
    "gave us.\\par\\par"
    "\\pard\\li360\\fi-360\\tx360\\bullet\\tab Payment: \\i invoice, 30 days\\i0\\par"
    "\\bullet\\tab Delivery: \\ul free of charge\\ulnone\\par"
    "\\bullet\\tab Returns: \\cf3 within 14 days\\cf0\\par"
    "\\pard\\ql\\par\\f1\\fs24 Questions? Call \\cf2\\b +46 8 555 0100\\b0\\cf0 .\\par"
    "\\pard\\qr\\f0\\fs20\\i Anna Berg, Sales\\i0\\par}";

bool Draw(ui::TfrmEditor& editor, const QString& path) {
    editor.resize(760, 470);
    editor.show();
    // Let the window lay out and paint before it is drawn.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        usleep(10000);
    }
    const bool saved = editor.grab().save(path);
    editor.SetModified(false);
    editor.close();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: editor_screenshot <plain.png> <rich.png>\n";
        return 2;
    }
    QApplication app(argc, argv);
    testing::SampleHome sample("tavlets-edshot-");
    store::TDatabase& db = sample.db;
    config::TConfigManager& config = sample.config;
    store::DatabaseSettings& settings = sample.settings;
    fake::ScriptedPrompt& prompt = sample.prompt;
    const std::string base = sample.Path("");
    const std::string work = base + "Tavlets/Work.tvx";
    db.CreateTavletFile(work);
    db.OpenTavletFiles({work});
    const std::int32_t plain =
        Add(db, work, "mtg", kPlain,
            "Meeting minutes with the date of the day; the caret ends on the date of the next "
            "meeting.",
            false);
    const std::int32_t rich =
        Add(db, work, "ordc", kRich, "Sent with every confirmed order.", true);
    config.FileList() = {work};
    config.SetText("Current File", work);
    settings.CurrentFile = work;

    const auto context = [&] {
        return ui::TEditorContext{db, config, prompt, [] {}, nullptr, nullptr};
    };
    int result = 1;
    QTimer::singleShot(0, [&] {
        ui::TfrmEditor plainEditor(context());
        ui::TfrmEditor richEditor(context());
        const bool ok = plainEditor.OpenTavlet(plain) && richEditor.OpenTavlet(rich) &&
                        Draw(plainEditor, QString::fromLocal8Bit(argv[1])) &&
                        Draw(richEditor, QString::fromLocal8Bit(argv[2]));
        result = ok ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
