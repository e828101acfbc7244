#pragma once
// An editor over a real tavlet file in a fresh folder, with every question
// answered by a script; WorkNextDialog answers the next modal dialog.

#include "MainWinFixture.h"
#include "NextDialog.h"

#include "TfrmEditor.h"

#include "platform/fake/FakeWindowList.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlets::testing {

using ui::EditorCommand;
using ui::TfrmEditor;

class EditorTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        OpenFiles({"one.tvx"});
    }
    void TearDown() override {
        if (editor) {
            editor->SetModified(false);
            editor->close();
            editor.reset();
        }
        MainWinTest::TearDown();
    }
    TfrmEditor& MakeEditor() {
        editor = std::make_unique<TfrmEditor>(ui::TEditorContext{
            *database, *config, prompt, [this] { ++typedBufferCleared; }, &windows,
            [this](const std::string& text, const std::string& caption, bool shown) {
                notices.push_back(caption + ": " + text);
                return noticeAnswer ? shown : false;
            }});
        return *editor;
    }
    TfrmEditor& NewEditor(std::int32_t category = -2) {
        TfrmEditor& e = MakeEditor();
        e.OpenNew(category);
        e.show();
        return e;
    }
    TfrmEditor& EditEditor(std::int32_t id) {
        TfrmEditor& e = MakeEditor();
        EXPECT_TRUE(e.OpenTavlet(id));
        e.show();
        return e;
    }
    int TavletCount() {
        TMemRecArray rows;
        database->ListTavlets(config->Text("Current File"), -2, rows);
        return rows.Count();
    }
    struct Stored {
        TTavletHead head{};
        std::string text;
        std::string notes;
    };
    Stored Load(std::int32_t id) {
        Stored s;
        EXPECT_TRUE(
            database->LoadTavlet(config->Text("Current File"), id, s.head, s.text, s.notes));
        return s;
    }
    std::int32_t AddRich(const std::string& name, const std::string& rtf) {
        TTavletHead head{};
        head.Name.Assign(name);
        head.Enabled = 1;
        head.UseGlobal = 1;
        head.CaseMode = 1;
        head.CategoryId = -1;
        head.RichText = 1;
        return database->SaveTavlet(config->Text("Current File"), -1, "", rtf, head);
    }
    QString Caption() const { return editor->windowTitle(); }

    std::unique_ptr<TfrmEditor> editor;
    int typedBufferCleared = 0;
    fake::FakeWindowList windows;
    // The notices with "Do not tell me this again" ("caption: text"); with
    // noticeAnswer false the box is ticked.
    std::vector<std::string> notices;
    bool noticeAnswer = true;
};

} // namespace tavlets::testing
