#pragma once
// A main window over real tavlet files in a fresh folder, with settings in
// temporary hives and every question answered by a script.

#include "../config/ConfigFixture.h"

#include "SampleTavlet.h"
#include "TMainWin.h"

#include "config/SettingsCatalogue.h"
#include "config/TConfigManager.h"
#include "store/TDatabase.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace tavlets::testing {

class MainWinTest : public ConfigFixture {
protected:
    void SetUp() override {
        config = std::make_unique<config::TConfigManager>(Context());
        config->ReadPrefLocation();
        config->LoadSettings(0);
        database = std::make_unique<store::TDatabase>(files, prompt, settings);
    }
    void TearDown() override {
        window.reset();
        database.reset();
    }

    std::string DataPath(const std::string& name) const { return dir.Path("data/" + name); }

    // Creates empty files and opens them; the first becomes current.
    void OpenFiles(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            const std::string path = DataPath(name);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (!std::filesystem::exists(path)) {
                EXPECT_TRUE(database->CreateTavletFile(path));
            }
            paths.push_back(path);
        }
        database->OpenTavletFiles(paths);
        config->FileList() = paths;
        SetCurrent(paths.front(), -2);
    }
    void SetCurrent(const std::string& path, std::int32_t category) {
        config->SetText("Current File", path);
        config->SetInteger("Current Category", category);
        settings.CurrentFile = path;
        settings.CurrentCategory = category;
    }

    // The tavlets of a file as a program opening it afresh reads them, in the
    // file's order; the file must load without a problem.
    TMemRecArray RereadTavlets(const std::string& path) {
        store::DatabaseSettings otherSettings;
        store::TDatabase other(files, prompt, otherSettings);
        std::string opened = path;
        EXPECT_TRUE(other.OpenTavletFile(opened));
        const auto* file = other.FindFile(opened);
        EXPECT_TRUE(file != nullptr && file->LoadProblems().empty());
        TMemRecArray rows;
        other.ListTavlets(opened, -2, rows);
        return rows;
    }

    std::int32_t AddTavlet(const std::string& name, const std::string& text = "text",
                           bool enabled = true, std::int32_t category = -1,
                           const std::string& file = "") {
        return SaveSampleTavlet(*database, file.empty() ? config->Text("Current File") : file, name,
                                text, category, enabled);
    }

    // network: the lock check around edits (none by default); windowPrompt:
    // what the window asks through instead of the fixture's script.
    // The version the next window runs as.
    std::string version = "3.2.2.7";

    ui::TMainWin& MakeWindow(bool browse = false, bool browseAll = false,
                             ui::TNetworkGuard* network = nullptr,
                             UserPrompt* windowPrompt = nullptr) {
        window = std::make_unique<ui::TMainWin>(ui::TMainWinContext{
            *database, settings, *config, windowPrompt != nullptr ? *windowPrompt : prompt, browse,
            browseAll, version, network});
        window->show();
        return *window;
    }

    // Selects rows as a user would with Ctrl held; the first becomes current.
    void SelectRows(const std::vector<int>& rows) {
        auto* list = window->List();
        list->clearSelection();
        // The first row is selected last, so it ends up current.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const QModelIndex index = window->Model()->index(*it, 0);
            list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Rows);
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < window->ViewRecords().Count(); ++i) {
            names.push_back(window->ViewRecords().Get(i).Name.Str());
        }
        return names;
    }

    bool Enabled(ui::MainCommand command) const { return window->Action(command)->isEnabled(); }

    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    store::DatabaseSettings settings;
    std::unique_ptr<config::TConfigManager> config;
    std::unique_ptr<store::TDatabase> database;
    std::unique_ptr<ui::TMainWin> window;
};

} // namespace tavlets::testing
