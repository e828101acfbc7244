// Draws the main window over a few sample files with categories and saves it
// as a PNG: mainwin_screenshot <out.png>. Run it under xvfb-run for the picture
// in docs/.

#include "SampleHome.h"
#include "SampleTavlet.h"
#include "TMainWin.h"
#include "TfrmEditor.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <iostream>

using namespace tavlets;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mainwin_screenshot <out.png>\n";
        return 2;
    }
    QApplication app(argc, argv);
    testing::SampleHome sample("tavlets-shot-");
    store::TDatabase& db = sample.db;
    config::TConfigManager& config = sample.config;
    store::DatabaseSettings& settings = sample.settings;
    fake::ScriptedPrompt& prompt = sample.prompt;
    const std::string base = sample.Path("");
    const std::string work = base + "Tavlets/Work.tvx";
    const std::string home = base + "Tavlets/Home.tvx";
    const std::string code = base + "Tavlets/Snippets.tvx";
    for (const std::string& f : {work, home, code}) {
        db.CreateTavletFile(f);
    }
    db.OpenTavletFiles({work, home, code});
    const std::int32_t letters = db.NewCategory(work, "Letters", -2);
    const std::int32_t replies = db.NewCategory(work, "Replies", letters);
    const std::int32_t sign = db.NewCategory(work, "Signatures", -2);
    db.NewCategory(work, "Meetings", -2);
    db.NewCategory(home, "Family", -2);
    testing::SaveSampleTavlet(db, work, "sig", "Best regards,\r\nAnna Berg", sign);
    testing::SaveSampleTavlet(db, work, "sigf", "Anna Berg | Sales | +46 8 555 0100", sign);
    testing::SaveSampleTavlet(db, work, "ty", "Thank you for your message.", replies, true, 512);
    testing::SaveSampleTavlet(db, work, "dear", "Dear Sir or Madam,", letters);
    testing::SaveSampleTavlet(db, work, "asap", "as soon as possible", -1, true, 1 | 4);
    testing::SaveSampleTavlet(db, work, "addr", "Storgatan 1, 111 22 Stockholm", -1);
    testing::SaveSampleTavlet(db, work, "oldsig", "Regards, A.", sign, false);
    testing::SaveSampleTavlet(db, work, "mtg", "<DT:dddd d mmmm> meeting notes", -1, false);
    testing::SaveSampleTavlet(db, home, "hm", "Home sweet home", -1);
    config.FileList() = {work, home, code};
    config.SetText("Current File", work);
    config.SetInteger("Current Category", -2);
    settings.CurrentFile = work;
    settings.CurrentCategory = -2;

    ui::TMainWin window(
        ui::TMainWinContext{db, settings, config, prompt, false, false, "", nullptr});
    // The editor is connected as in the program, so Add and Edit are shown
    // as the user sees them.
    const auto editorContext = [&] {
        return ui::TEditorContext{db, config, prompt, [] {}, nullptr, nullptr};
    };
    window.SetEditor(
        [&](std::int32_t category) { ui::TfrmEditor::RunNew(editorContext(), &window, category); },
        [&](std::int32_t id) { ui::TfrmEditor::RunEdit(editorContext(), &window, id); });
    window.resize(820, 440);
    window.show();
    window.Tree()->ExpandEverything();
    window.List()->selectRow(2);
    int result = 1;
    QTimer::singleShot(500, [&] {
        result = window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return result;
}
