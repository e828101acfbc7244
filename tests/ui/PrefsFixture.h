#pragma once
// The Preferences dialog over settings in temporary hives, every question
// answered by a script, the folder and font dialogs answered by the test.

#include "../config/ConfigFixture.h"

#include "TfrmPrefs.h"

#include "config/TConfigManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tavlets::testing {

class PrefsTest : public ConfigFixture {
protected:
    void SetUp() override {
        folders.folders[platform::csidl::Startup] = dir.Path("home/.config/autostart/");
        folders.folders[platform::csidl::CommonStartup] = dir.Path("etc/xdg/autostart/");
        // Two installed dictionaries to choose from.
        for (const char* name : {"de_DE", "en_US"}) {
            WriteText(dir.Path(std::string("dicts/") + name + ".aff"), "SET UTF-8\n");
            WriteText(dir.Path(std::string("dicts/") + name + ".dic"), "1\nword\n");
        }
        ::setenv("TAVLETS_HUNSPELL_PATH", dir.Path("dicts").c_str(), 1);
        LoadConfig();
    }
    void TearDown() override {
        dialog.reset();
        ::unsetenv("TAVLETS_HUNSPELL_PATH");
    }

    void LoadConfig() {
        config = std::make_unique<config::TConfigManager>(Context());
        config->ReadPrefLocation();
        config->LoadSettings(0);
    }

    ui::TfrmPrefs& Make() {
        dialog = std::make_unique<ui::TfrmPrefs>(
            ui::TPrefsContext{*config, prompt, moveCurrentFile, [this] { ++applied; }});
        dialog->ChooseFolder = [this](const std::string& title, const std::string&) {
            folderTitles.push_back(title);
            return nextFolder;
        };
        dialog->show();
        return *dialog;
    }

    // The settings as a new run of the program reads them.
    std::unique_ptr<config::TConfigManager> Stored() {
        auto stored = std::make_unique<config::TConfigManager>(Context());
        stored->ReadPrefLocation();
        stored->LoadSettings(0);
        return stored;
    }
    std::string StoredText(const std::string& name) {
        return config::TConfigManager::ValueText(Stored()->Value(name));
    }
    std::string MemoryText(const std::string& name) const {
        return config::TConfigManager::ValueText(config->Value(name));
    }

    std::string StartupEntry() const {
        return dir.Path("home/.config/autostart/Tavlets 3.desktop");
    }

public:
    // What a control shows, in the settings' text form.
    static std::string On(const QAbstractButton* b) { return b->isChecked() ? "1" : "0"; }
    static std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
    static std::string Index(const QComboBox* c) { return std::to_string(c->currentIndex()); }
    template <std::size_t N> static std::string Checked(const std::array<QRadioButton*, N>& set) {
        for (std::size_t i = 0; i < N; ++i) {
            if (set[i]->isChecked()) {
                return std::to_string(i);
            }
        }
        return "none";
    }

protected:
    std::unique_ptr<config::TConfigManager> config;
    std::unique_ptr<ui::TfrmPrefs> dialog;
    std::function<bool(const std::string&)> moveCurrentFile;
    int applied = 0;
    std::optional<std::string> nextFolder;
    std::vector<std::string> folderTitles;
};

} // namespace tavlets::testing
