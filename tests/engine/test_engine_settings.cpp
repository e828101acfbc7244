/*
 * Checks that LoadEngineSettings copies a config manager's values into a TEngineSettings. It first
 * loads a freshly read config and checks the defaults. It then stores values through the config's
 * setters under their key names and checks that each one reaches its engine field. The config is
 * read with ReadPrefLocation and then LoadSettings before any settings are taken from it.
 */
#include "../config/ConfigFixture.h"

#include "config/TConfigManager.h"
#include "engine/EngineSettingsFromConfig.h"

#include <gtest/gtest.h>

using namespace tavlets;

namespace {

// Gives the tests their suite name; Context(), used to build the config manager, comes through
// this fixture's base.
class EngineSettingsFromConfig : public tavlets::testing::ConfigFixture {};

} // namespace

TEST_F(EngineSettingsFromConfig, DefaultsAndStoredValuesReachTheEngine) {
    config::TConfigManager config(Context());
    config.ReadPrefLocation();
    config.LoadSettings(0);

    engine::TEngineSettings defaults;
    engine::LoadEngineSettings(config, defaults);
    EXPECT_FALSE(defaults.UseSuffix);
    EXPECT_EQ(defaults.Prefix, "//");
    EXPECT_TRUE(defaults.InvalidChars.Contains('~'));
    EXPECT_TRUE(defaults.PunctuationChars.Contains('`'));
    EXPECT_EQ(defaults.Playback.TextDelay, 300u);

    // The setters use the config's own key names, which differ from the engine fields they feed;
    // for example "CAPS Off" reaches Playback.CapsOff and "Text Delay" reaches Playback.TextDelay.
    config.SetBoolean("Use Suffix", true);
    config.SetText("Prefix", ";;");
    config.SetText("Invalid Chars", "#");
    config.SetInteger("Text Method", 2);
    config.SetInteger("Text Delay", 1234);
    config.SetInteger("Execution", 0);
    config.SetBoolean("CAPS Off", false);
    config.SetInteger("Hint Position", 8);
    // A fresh TEngineSettings, so nothing from the first load can carry over into these checks.
    engine::TEngineSettings changed;
    engine::LoadEngineSettings(config, changed);
    EXPECT_TRUE(changed.UseSuffix);
    EXPECT_EQ(changed.Prefix, ";;");
    EXPECT_TRUE(changed.InvalidChars.Contains('#'));
    // A stored invalid-character set replaces the default one rather than adding to it: once "#"
    // is stored, '~' is no longer in it.
    EXPECT_FALSE(changed.InvalidChars.Contains('~'));
    EXPECT_EQ(changed.Playback.TextMethod, 2);
    EXPECT_EQ(changed.Playback.TextDelay, 1234u);
    EXPECT_EQ(changed.Playback.Execution, 0);
    EXPECT_FALSE(changed.Playback.CapsOff);
    EXPECT_EQ(changed.HintPosition, 8);
}
