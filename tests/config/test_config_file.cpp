#include "ConfigFixture.h"
#include "config/RegHive.h"
#include "config/TConfigFile.h"
#include "config/TConfigManager.h"
#include "platform/fake/RecordingFileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace tavlets::config;
using namespace tavlets::testing;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

const std::string kGeneral = kRootKey + "\\General";

class ConfigFileTest : public ConfigFixture {
protected:
    std::unique_ptr<TConfigManager> Make() {
        auto cfg = std::make_unique<TConfigManager>(Context());
        cfg->ReadPrefLocation();
        cfg->LoadSettings(0);
        return cfg;
    }
    TConfigFile File(TConfigManager& cfg) {
        return TConfigFile(cfg, files, prompt, "3.0.0.0", "6.1.0");
    }
    std::string Wcfg() const { return dir.Path("out/settings.wcfg"); }
    // A file as the export writes it, around the given product-tree lines.
    static std::string Doc(const std::string& tavletsBlock, const std::string& extra = "") {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
               "<!DOCTYPE Tavlets_Preferences>\r\n"
               "<Tavlets_Preferences version=\"3.0.0.0\">\r\n"
               "  <Tavlets>\r\n    <PerUserRoam>\r\n" +
               tavletsBlock + "    </PerUserRoam>\r\n  </Tavlets>\r\n" + extra +
               "</Tavlets_Preferences>\r\n";
    }
    const RegValue* UserValue(TConfigManager& cfg, const std::string& key,
                              const std::string& name) {
        return cfg.ReadHive(RegRoot::CurrentUser).Find(key, name);
    }
};

TEST(ConfigFileText, EscapingAsFilesAlreadyWrittenHaveIt) {
    struct Case {
        std::string plain, escaped;
    };
    const Case values[] = {
        {"a<b & \"c\" $5", "a&#36;lt;b &amp; &amp;#34;c&amp;#34; &#36;5"},
        {"it's", "it&amp;pos;s"},
        {"a>b", "a&#36;gt;b"},
        {"_bak###.~tvx", "_bak###.~tvx"},
        {"", ""},
    };
    for (const Case& c : values) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(TConfigFile::EscapeValue(c.plain), c.escaped);
    }
    // What an XML parser hands back (entities of the file resolved once) maps back.
    EXPECT_EQ(TConfigFile::UnescapeValue("a$lt;b & &#34;c&#34; $5"), "a<b & \"c\" $5");
    EXPECT_EQ(TConfigFile::UnescapeValue("_bak###.~tvx"), "_bak###.~tvx");

    EXPECT_EQ(TConfigFile::EscapeName("$Temp"), "_0x24_Temp");
    EXPECT_EQ(TConfigFile::EscapeName("Col 1"), "Col_1");
    EXPECT_EQ(TConfigFile::EscapeName("[a] b"), "_0x5B_a_0x5D__b");
    EXPECT_EQ(TConfigFile::UnescapeName("_0x5B_a_0x5D__b"), "[a] b");
    EXPECT_EQ(TConfigFile::UnescapeName("tavlet_MainWin"), "tavlet MainWin");

    EXPECT_EQ(TConfigFile::Indent(0), "");
    EXPECT_EQ(TConfigFile::Indent(1), "  ");
    EXPECT_EQ(TConfigFile::Indent(98).size(), 196u);
    EXPECT_EQ(TConfigFile::Indent(99), "");
    EXPECT_EQ(TConfigFile::Indent(-1), "");

    EXPECT_EQ(TConfigFile::SystemVersionText("NAME=\"Debian\"\nVERSION_ID=\"12\"\n"), "12");
    EXPECT_EQ(TConfigFile::SystemVersionText(std::nullopt), "0");

    EXPECT_EQ(TConfigFile::Dequoted("\"/a b/\"\"x\"\".wcfg\""), "/a b/\"x\".wcfg");
    EXPECT_EQ(TConfigFile::SystemVersionText("NAME=\"Debian\"\nVERSION_ID=\"12\"\n"), "12");
    EXPECT_EQ(TConfigFile::SystemVersionText(std::nullopt), "0");

    EXPECT_EQ(TConfigFile::Dequoted("/plain.wcfg"), "/plain.wcfg");
}

TEST_F(ConfigFileTest, ExportWritesTheTreesInTheFileFormat) {
    std::filesystem::create_directories(dir.Path("out"));
    auto cfg = Make();
    cfg->SetText("Backup File Pattern", "_bak###.~tvx");
    cfg->SetText("Startup Command Line Parameters", "a<b & \"c\" $5");
    ASSERT_TRUE(cfg->OpenPref(cfgPerUserRoam, kRootKey + "\\Windows\\tavlet_MainWin", true, false));
    const unsigned char pos[] = {0x01, 0xAB, 0x00};
    cfg->SetPrefBinaryProc("Windows\\tavlet_MainWin", "Pos", 3, pos);
    cfg->ClosePref();

    ASSERT_TRUE(File(*cfg).ExportConfig(Wcfg()));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
    const std::string text = ReadText(Wcfg());
    EXPECT_THAT(text, StartsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                 "<!DOCTYPE Tavlets_Preferences>\r\n"
                                 "<Tavlets_Preferences version=\"3.0.0.0\">\r\n"
                                 "<!-- Windows version 6.1.0 -->\r\n"
                                 "  <Tavlets>\r\n"
                                 "    <PerUserRoam>\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n      <General>\r\n"));
    EXPECT_THAT(
        text, HasSubstr("\r\n        <Startup_Command_Line_Parameters type=\"string\">a&#36;lt;b "
                        "&amp; &amp;#34;c&amp;#34; &#36;5</Startup_Command_Line_Parameters>\r\n"));
    EXPECT_THAT(text, HasSubstr("<Backup_File_Pattern type=\"string\">_bak###.~tvx<"));
    EXPECT_THAT(text, HasSubstr("<Use_Suffix type=\"integer\">0</Use_Suffix>"));
    // A sub-key of a sub-key, with the underscore of its name kept.
    EXPECT_THAT(text, HasSubstr("      <Windows>\r\n        <tavlet_MainWin>\r\n"
                                "          <Pos type=\"binary\">01 AB 00 </Pos>\r\n"));
    EXPECT_THAT(text, HasSubstr("<_0x24_Temp>"));
    // Nobody wrote machine-wide values: an empty scope element.
    EXPECT_THAT(text, HasSubstr("    </PerUserRoam>\r\n    <PerMachine>\r\n    </PerMachine>\r\n"
                                "  </Tavlets>\r\n  <Quick_Start_Guide>\r\n    <PerUserRoam>\r\n"));
    EXPECT_THAT(text, testing::EndsWith("  </Quick_Start_Guide>\r\n</Tavlets_Preferences>\r\n"));
}

TEST_F(ConfigFileTest, ExportWritesExpandableStringsAsText) {
    std::filesystem::create_directories(dir.Path("out"));
    std::filesystem::create_directories(std::filesystem::path(UserHivePath()).parent_path());
    WriteText(UserHivePath(), "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" +
                                  kRootKey +
                                  "\\General]\r\n"
                                  "\"Expand\"=hex(2):25,00,48,00,25,00,e9,00,00,00\r\n");
    auto cfg = Make();
    ASSERT_TRUE(File(*cfg).ExportConfig(Wcfg()));
    EXPECT_THAT(ReadText(Wcfg()), HasSubstr("<Expand type=\"string\">%H%\xE9</Expand>"));
}

TEST_F(ConfigFileTest, ExportThenImportIntoAnotherLocationKeepsTheValues) {
    std::filesystem::create_directories(dir.Path("out"));
    {
        auto cfg = Make();
        cfg->SetText("Backup File Pattern", "_bak###.~tvx");
        // ANSI letters above 127 (e acute, the euro sign) travel as the file's bytes.
        cfg->SetText("Startup Command Line Parameters", "a<b & \"c\" $5 \xE9\x80");
        cfg->SetBoolean("Use Suffix", true);
        cfg->SetInteger("Minutes", 37);
        ASSERT_TRUE(File(*cfg).ExportConfig(Wcfg()));
    }
    // Another user who keeps the preferences in INI files.
    std::filesystem::remove_all(dir.Path("hives"));
    SetLocation(plFile);
    auto cfg = Make();
    EXPECT_EQ(cfg->Text("Backup File Pattern"), "_bak###.~tvx"); // the default
    EXPECT_FALSE(cfg->Boolean("Use Suffix"));

    ASSERT_TRUE(File(*cfg).ImportConfig(Wcfg()));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
    EXPECT_EQ(cfg->Text("Startup Command Line Parameters"), "a<b & \"c\" $5 \xE9\x80");
    EXPECT_TRUE(cfg->Boolean("Use Suffix"));
    EXPECT_EQ(cfg->Integer("Minutes"), 37);
    EXPECT_EQ(cfg->Text("Backup File Pattern"), "_bak###.~tvx");
    // The values went to the INI file of the location in force, not to a hive.
    EXPECT_FALSE(std::filesystem::exists(UserHivePath()));
    const std::string ini = dir.Path("home/.config/Penwright Software/Tavlets 3/Tavlets.ini");
    EXPECT_THAT(ReadText(ini), HasSubstr("Minutes=37"));
    // Whatever the umask, the user's settings file is the user's alone.
    EXPECT_EQ(std::filesystem::status(ini).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ConfigFileTest, ImportMapsKeysAndSkipsWhatIsNotOurs) {
    WriteText(Wcfg(), Doc("      <Prefix type=\"string\">xy</Prefix>\r\n"
                          "      <network>\r\n"
                          "        <Minutes type=\"integer\">12</Minutes>\r\n"
                          "      </network>\r\n"
                          "      <general>\r\n"
                          "        <Use_Suffix type=\"boolean\">5</Use_Suffix>\r\n"
                          "        <Bad type=\"integer\">abc</Bad>\r\n"
                          "        <Blob type=\"binary\">0A ff 1 </Blob>\r\n"
                          "        <Bytes type=\"binary\">0A ff 10 </Bytes>\r\n"
                          "        <Untyped>x</Untyped>\r\n"
                          "        <Empty type=\"string\"></Empty>\r\n"
                          "        <Deeper>\r\n"
                          "          <Inner type=\"string\">no</Inner>\r\n"
                          "        </Deeper>\r\n"
                          "      </general>\r\n"
                          "      <Foo>\r\n"
                          "        <x_0x24_y type=\"string\">1_2</x_0x24_y>\r\n"
                          "      </Foo>\r\n"
                          "      <_0x24_Temp>\r\n"
                          "        <T type=\"string\">no</T>\r\n"
                          "      </_0x24_Temp>\r\n"
                          "      <Schedules>\r\n"
                          "        <S type=\"string\">no</S>\r\n"
                          "      </Schedules>\r\n",
                          "  <Unrelated>\r\n    <PerUserRoam>\r\n"
                          "      <Prefix type=\"string\">no</Prefix>\r\n"
                          "    </PerUserRoam>\r\n  </Unrelated>\r\n"));
    auto cfg = Make();
    cfg->SetText("Backup File Pattern", "kept");
    cfg->SaveSettings(0);
    ASSERT_TRUE(File(*cfg).ImportConfig(Wcfg()));
    EXPECT_THAT(prompt.Asked(), IsEmpty());

    const RegValue* prefix = UserValue(*cfg, kRootKey, "Prefix"); // the root key's own value
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->data, "xy");
    EXPECT_EQ(cfg->Integer("Minutes"), 12);
    EXPECT_TRUE(cfg->Boolean("Use Suffix"));
    ASSERT_NE(UserValue(*cfg, kGeneral, "Bad"), nullptr);
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Bad")->AsDword(), 0);
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Blob"), nullptr); // odd number of digits
    ASSERT_NE(UserValue(*cfg, kGeneral, "Bytes"), nullptr);
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Bytes")->data, std::string("\x0A\xFF\x10", 3));
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Untyped"), nullptr);
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Empty"), nullptr);
    EXPECT_EQ(UserValue(*cfg, kGeneral, "Inner"), nullptr);
    EXPECT_FALSE(cfg->ReadHive(RegRoot::CurrentUser).KeyExists(kGeneral + "\\Deeper"));
    const RegValue* foo = UserValue(*cfg, kRootKey + "\\$Unknown\\Foo", "x$y");
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(foo->data, "1_2");
    EXPECT_FALSE(cfg->ReadHive(RegRoot::CurrentUser).KeyExists(kRootKey + "\\$Temp\\T"));
    EXPECT_EQ(UserValue(*cfg, kRootKey + "\\$Temp", "T"), nullptr);
    EXPECT_FALSE(cfg->ReadHive(RegRoot::CurrentUser).KeyExists(kRootKey + "\\Schedules"));
    EXPECT_EQ(cfg->Text("Backup File Pattern"), "kept");
}

TEST_F(ConfigFileTest, RefusedFilesChangeNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const std::string ok = Doc("      <Minutes type=\"integer\">55</Minutes>\r\n");
    const std::string importError =
        "Could not import the program configuration due to the following error:\r\n";
    const Case cases[] = {
        {"another product",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Other_Product_Preferences>\r\n"
         "<Other_Product_Preferences><Tavlets><PerUserRoam>"
         "<Minutes type=\"integer\">55</Minutes></PerUserRoam></Tavlets>"
         "</Other_Product_Preferences>",
         "This configuration file belongs to Other Product\r\nand is not compatible with "
         "Tavlets."},
        {"no document type", ok.substr(0, ok.find("<!DOCTYPE")) + ok.substr(ok.find("<Tavlets_P")),
         importError + "The file has no document type declaration.\r\n\r\nFilename: " + Wcfg()},
        {"entity declarations",
         [&] {
             // A few bytes that would expand to megabytes of settings.
             std::string refs;
             for (int i = 0; i < 200; ++i) {
                 refs += "&big;";
             }
             std::string doc = Doc("      <Prefix type=\"string\">x" + refs + "</Prefix>\r\n");
             const std::size_t type = doc.find('>', doc.find("<!DOCTYPE"));
             return doc.insert(type, " [<!ENTITY big \"" + std::string(5000, 'b') + "\">]");
         }(),
         importError + "The file's document type declaration has declarations of its own."},
        {"cut short", ok.substr(0, ok.size() - 30), importError},
        {"cut to its first bytes", ok.substr(0, 5), importError},
        {"not XML", "Minutes=55\r\n", importError},
        {"binary noise", std::string("\0\xFF\xFE<\x01\x80>\r\n\0", 10), importError},
        {"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12), importError},
        {"huge", ok + std::string(17 << 20, ' '),
         importError + "The file is larger than 16 MB, more than a configuration file holds."},
        {"missing", "", importError + "No such file or directory"},
        {"a folder", "<folder>", importError + "Is a directory"},
        {"a pipe", "<fifo>", importError + "It is a pipe, a socket or a device, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path("hives"));
        std::filesystem::remove_all(Wcfg());
        if (c.bytes == "<folder>") {
            std::filesystem::create_directories(Wcfg());
        } else if (c.bytes == "<fifo>") {
            ASSERT_EQ(::mkfifo(Wcfg().c_str(), 0600), 0);
        } else if (!c.bytes.empty()) {
            WriteText(Wcfg(), c.bytes);
        }
        prompt = {};
        auto cfg = Make();
        cfg->SetInteger("Minutes", 20);
        cfg->SaveSettings(0);
        const std::string before = ReadText(UserHivePath());

        EXPECT_FALSE(File(*cfg).ImportConfig(Wcfg()));
        ASSERT_EQ(prompt.Asked().size(), 1u);
        EXPECT_EQ(prompt.Asked()[0].caption, "Tavlets");
        EXPECT_EQ(prompt.Asked()[0].icon, tavlets::PromptIcon::Error);
        EXPECT_THAT(prompt.Asked()[0].text, StartsWith(c.message));
        EXPECT_THAT(prompt.Asked()[0].text,
                    HasSubstr(c.message.starts_with("Could") ? "\r\n\r\nFilename: " + Wcfg()
                                                             : std::string("compatible")));
        EXPECT_EQ(ReadText(UserHivePath()), before);
        EXPECT_EQ(cfg->Integer("Minutes"), 20);
    }
}

TEST_F(ConfigFileTest, ExportIntoAFolderThatIsMissingReportsEveryStep) {
    auto cfg = Make();
    const std::string target = dir.Path("no/such/folder/x.wcfg");
    EXPECT_FALSE(File(*cfg).ExportConfig(target));
    // Every step tries on its own: head, the eight elements and trees, foot.
    ASSERT_EQ(prompt.Asked().size(), 12u);
    for (const auto& asked : prompt.Asked()) {
        EXPECT_THAT(asked.text,
                    StartsWith("Could not complete the export due to the following error:\r\n"));
    }
    EXPECT_THAT(prompt.Asked().front().text,
                HasSubstr("ExportRegistryHead(Tavlets, " + target + ")"));
    EXPECT_THAT(prompt.Asked()[2].text,
                HasSubstr("ExportRegistry(" + kRootKey + ", " + target + ")"));
    EXPECT_THAT(prompt.Asked().back().text,
                HasSubstr("ExportRegistryFoot(Tavlets, " + target + ")"));
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The exported settings are the user's alone, and a link put at the name
// the export writes first (in a shared folder such as /tmp) is replaced,
// never written through.
TEST_F(ConfigFileTest, AnExportIsTheUsersAloneAndNotWrittenThroughALinkAtItsName) {
    std::filesystem::create_directories(dir.Path("out"));
    const std::string mine = dir.Path("my own file");
    WriteText(mine, "precious");
    std::filesystem::create_symlink(mine, Wcfg() + ".exporting");
    auto cfg = Make();
    const mode_t umaskWas = ::umask(022);
    const bool exported = File(*cfg).ExportConfig(Wcfg());
    ::umask(umaskWas);
    ASSERT_TRUE(exported);
    EXPECT_EQ(ReadText(mine), "precious");
    EXPECT_THAT(ReadText(Wcfg()), HasSubstr("<Tavlets_Preferences"));
    EXPECT_FALSE(std::filesystem::is_symlink(Wcfg()));
    EXPECT_EQ(std::filesystem::status(Wcfg()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// An export stopped after any of its file operations, by a kill or a power
// loss, leaves the earlier file of that name as it was or the whole new one.
TEST_F(ConfigFileTest, AnExportCutShortAnywhereLeavesTheEarlierFileOrTheWholeNewOne) {
    std::filesystem::create_directories(dir.Path("out"));
    WriteText(Wcfg(), "an earlier export");
    auto cfg = Make();
    cfg->SetInteger("Minutes", 37);
    tavlets::fake::RecordingFileSystem recording(files);
    recording.TrackEveryFile();
    ASSERT_TRUE(TConfigFile(*cfg, recording, prompt, "3.0.0.0", "6.1.0").ExportConfig(Wcfg()));
    const std::string exported = ReadText(Wcfg());
    ASSERT_THAT(exported, HasSubstr("<Minutes type=\"integer\">37</Minutes>"));
    ASSERT_GT(recording.Ops().size(), 10u);
    for (const tavlets::fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        tavlets::fake::PutOnDisk(crash.files);
        const std::string left = ReadText(Wcfg());
        EXPECT_TRUE(left == "an earlier export" || left == exported) << left.size() << " bytes";
        if (crash.complete) {
            EXPECT_EQ(left, exported);
        }
    }
}

// An import stopped after any of its file operations leaves the settings as
// they were or with every imported value, never with some of them.
TEST_F(ConfigFileTest, AnImportCutShortAnywhereLeavesNoneOrAllOfItsValues) {
    WriteText(Wcfg(), Doc("      <Prefix type=\"string\">xy</Prefix>\r\n"
                          "      <Network>\r\n"
                          "        <Minutes type=\"integer\">12</Minutes>\r\n"
                          "      </Network>\r\n"
                          "      <General>\r\n"
                          "        <Use_Suffix type=\"boolean\">1</Use_Suffix>\r\n"
                          "      </General>\r\n"));
    {
        auto cfg = Make();
        cfg->SetInteger("Minutes", 20);
        cfg->SaveSettings(0);
    }
    // What the user hive holds, as a new start of the program reads it.
    const auto values = [&] {
        auto cfg = Make();
        const RegValue* prefix = UserValue(*cfg, kRootKey, "Prefix");
        return std::to_string(cfg->Integer("Minutes")) + " " +
               (cfg->Boolean("Use Suffix") ? "suffix " : "no-suffix ") +
               (prefix ? prefix->data : std::string("-"));
    };
    const std::string before = values();
    ASSERT_EQ(before, "20 no-suffix -");

    tavlets::fake::RecordingFileSystem recording(files);
    tavlets::config::ConfigContext context{
        recording,      folders,          system, prompt, ProgramFolder() + "tavlet.exe",
        UserHivePath(), MachineHivePath()};
    TConfigManager cfg(context);
    cfg.ReadPrefLocation();
    cfg.LoadSettings(0);
    recording.TrackEveryFile();
    ASSERT_TRUE(TConfigFile(cfg, recording, prompt, "3.0.0.0", "6.1.0").ImportConfig(Wcfg()));
    EXPECT_THAT(prompt.Asked(), IsEmpty());
    const std::string after = values();
    ASSERT_EQ(after, "12 suffix xy");
    for (const tavlets::fake::CrashState& crash : recording.EveryCrash()) {
        SCOPED_TRACE(crash.what);
        tavlets::fake::PutOnDisk(crash.files);
        const std::string seen = values();
        EXPECT_TRUE(seen == before || seen == after) << seen;
        if (crash.complete) {
            EXPECT_EQ(seen, after);
        }
    }
}

} // namespace
