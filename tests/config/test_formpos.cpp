/*
 * Tests saving and restoring form geometry through TConfigBase with a fake form and a fake screen.
 * SaveFormPos stores a 25-byte TFormPosRec under $Temp\Windows, named after the program and the
 * form's component. AdjustFormPos reads the record back and fits it to the current screen: it
 * keeps a fixed-border form's own size and restores the maximized state only for a form with a
 * maximize button. It centres or moves forms that would land off the desktop. Without a record of
 * the right length it returns false and applies the fallback: 0 leaves the form, 1 centres it in a
 * work area, 2 centres it over its owner.
 */
#include "ConfigFixture.h"
#include "config/FormGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlets::config;
using namespace tavlets::testing;

namespace {

// A form double whose answers are public fields. The defaults, a 400x300 form at 10,20 named
// MainWin, are what fallback 0 keeps and what sets the size of every centred result below.
class FakeForm : public FormWindow {
public:
    std::string name = "MainWin";
    FormRect bounds{10, 20, 400, 300};
    FormState state = FormState::Normal;
    FormBorder border = FormBorder::Sizeable;
    bool minimize = true, maximize = true;
    OwnerKind owner = OwnerKind::None;
    // Read only when owner is not None.
    FormRect ownerBounds{};

    std::string ComponentName() const override { return name; }
    FormRect Bounds() const override { return bounds; }
    void SetBounds(const FormRect& b) override { bounds = b; }
    FormState State() const override { return state; }
    void SetState(FormState s) override { state = s; }
    FormBorder Border() const override { return border; }
    bool HasMinimizeButton() const override { return minimize; }
    bool HasMaximizeButton() const override { return maximize; }
    OwnerKind Owner() const override { return owner; }
    FormRect OwnerBounds() const override { return ownerBounds; }
};

// One 1920x1080 primary screen (work area without a 40-pixel panel); a
// second monitor when wide.
class FakeScreen : public ScreenLayout {
public:
    // A density other than the saved one makes the record's size unusable. wide doubles the
    // desktop to 3840 as a second monitor to the right, while the primary screen and the work
    // areas stay 1920 wide.
    int ppiX = 96, ppiY = 96;
    bool wide = false;
    FormRect Desktop() const override { return {0, 0, wide ? 3840 : 1920, 1080}; }
    FormRect PrimaryScreen() const override { return {0, 0, 1920, 1080}; }
    int PixelsPerInchX() const override { return ppiX; }
    int PixelsPerInchY() const override { return ppiY; }
    // True when the rectangle overlaps the desktop at all, with right and bottom edges exclusive.
    bool OnAnyMonitor(const FormRect& b) const override {
        const FormRect d = Desktop();
        return b.left < d.left + d.width && b.left + b.width > d.left && b.top < d.top + d.height &&
               b.top + b.height > d.top;
    }
    // Every work area is the primary screen less a 40-pixel bottom panel, whatever rectangle is
    // asked about.
    FormRect WorkAreaOf(const FormRect&) const override { return {0, 0, 1920, 1040}; }
    FormRect WorkAreaNearPointer() const override { return {0, 0, 1920, 1040}; }
};

class FormPosTest : public ConfigFixture {};

// Fields are packed little-endian with no padding. Left -5 is FB FF FF FF, top is 7, width 800 =
// 0x320 is 20 03 00 00 and height 600 = 0x258 is 58 02 00 00. Then comes the one-byte field
// holding 1, then the two densities as four-byte integers: 4+4+4+4+1+4+4 = 25.
TEST_F(FormPosTest, RecordIs25PackedBytes) {
    TFormPosRec rec{-5, 7, 800, 600, 1, 96, 120};
    unsigned char bytes[25];
    rec.ToBytes(bytes);
    const unsigned char expected[25] = {0xFB, 0xFF, 0xFF, 0xFF, 7,  0, 0, 0, 0x20, 3, 0, 0, 0x58,
                                        2,    0,    0,    1,    96, 0, 0, 0, 120,  0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 25));
    const TFormPosRec back = TFormPosRec::FromBytes(bytes);
    EXPECT_EQ(back.left, -5);
    EXPECT_EQ(back.pixelsPerInchY, 120);
}

// Saved under one set of conditions, restored under another.
TEST_F(FormPosTest, RestoresWhatWasSavedUnderTheRulesOfTheScreen) {
    // Each case saves at 96 pixels per inch on a 1920-wide desktop, then restores under the listed
    // density, border, button and desktop width. Where the record cannot be used as is, the form
    // keeps its own 400x300. When left lies beyond the desktop, the result is false and the form
    // is centred on the full primary screen: (1920-400)/2 = 760, (1080-300)/2 = 390.
    const struct {
        const char* what;
        FormRect saved;
        bool savedMaximized;
        int restorePpi;
        FormBorder border;
        bool maximizeButton;
        bool wideDesktop;
        bool expectedResult;
        FormRect expected;
        FormState expectedState;
    } cases[] = {
        {"same screen",
         {100, 50, 800, 600},
         false,
         96,
         FormBorder::Sizeable,
         true,
         false,
         true,
         {100, 50, 800, 600},
         FormState::Normal},
        {"maximized",
         {100, 50, 800, 600},
         true,
         96,
         FormBorder::Sizeable,
         true,
         false,
         true,
         {100, 50, 800, 600},
         FormState::Maximized},
        {"maximized, no maximize button",
         {100, 50, 800, 600},
         true,
         96,
         FormBorder::Sizeable,
         false,
         false,
         true,
         {100, 50, 800, 600},
         FormState::Normal},
        {"other pixel density",
         {100, 50, 800, 600},
         false,
         120,
         FormBorder::Sizeable,
         true,
         false,
         true,
         {100, 50, 400, 300},
         FormState::Normal},
        {"fixed border keeps its size",
         {100, 50, 800, 600},
         false,
         96,
         FormBorder::Dialog,
         true,
         false,
         true,
         {100, 50, 400, 300},
         FormState::Normal},
        {"left beyond the desktop: centred",
         {2500, 50, 800, 600},
         false,
         96,
         FormBorder::Sizeable,
         true,
         false,
         false,
         {760, 390, 400, 300},
         FormState::Normal},
        {"on the second monitor",
         {2500, 50, 800, 600},
         false,
         96,
         FormBorder::Sizeable,
         true,
         true,
         true,
         {2500, 50, 800, 600},
         FormState::Normal},
        {"on no monitor: brought back",
         {-3000, -2000, 800, 600},
         false,
         96,
         FormBorder::Sizeable,
         true,
         false,
         true,
         {160, 0, 800, 600},
         FormState::Normal},
    };
    // Each case starts from empty hives, so no record from an earlier case is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path("hives"));
        auto cfg = MakeBase();
        FakeScreen screen;
        FakeForm saved;
        saved.bounds = c.saved;
        saved.state = c.savedMaximized ? FormState::Maximized : FormState::Normal;
        cfg->SaveFormPos(saved, screen);
        // SaveFormPos puts a maximized form back to Normal to read its restored bounds; the
        // maximized flag still goes into the record, as the "maximized" case shows.
        EXPECT_EQ(saved.state, FormState::Normal); // set to normal to read its bounds

        // The screen is changed only after saving, so the record holds the old conditions.
        screen.ppiX = screen.ppiY = c.restorePpi;
        screen.wide = c.wideDesktop;
        FakeForm form;
        form.border = c.border;
        form.maximize = c.maximizeButton;
        // With an empty name the record saved under the form's component name is found, as the
        // true results show; 1 is the fallback used when it is not.
        EXPECT_EQ(cfg->AdjustFormPos(form, screen, "", 1), c.expectedResult);
        EXPECT_EQ(form.bounds, c.expected) << form.bounds.left << "," << form.bounds.top << " "
                                           << form.bounds.width << "x" << form.bounds.height;
        EXPECT_EQ(form.state, c.expectedState);
    }
    EXPECT_TRUE(prompt.Asked().empty());
}

TEST_F(FormPosTest, ValueNameIsProgramAndComponent) {
    auto cfg = MakeBase();
    FakeScreen screen;
    FakeForm form;
    cfg->SaveFormPos(form, screen);
    // The hive is read back from its file, so the check sees what was written to disk.
    RegHive user(Files(), UserHivePath(), "HKEY_CURRENT_USER");
    user.Refresh();
    const RegValue* v = user.Find(kRootKey + "\\$Temp\\Windows", "tavlet_MainWin");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, REG_BINARY);
    EXPECT_EQ(v->data.size(), 25u);
}

TEST_F(FormPosTest, NoUsableRecordAppliesTheFallback) {
    const struct {
        const char* what;
        int fallback;
        OwnerKind owner;
        FormRect expected;
    } cases[] = {
        {"leave", 0, OwnerKind::None, {10, 20, 400, 300}},
        {"centre near the pointer", 1, OwnerKind::None, {760, 370, 400, 300}},
        {"centre on the owner's monitor", 1, OwnerKind::Form, {760, 370, 400, 300}},
        {"centre over the owner", 2, OwnerKind::WindowedControl, {150, 150, 400, 300}},
        {"centre over an owner form", 2, OwnerKind::Form, {150, 150, 400, 300}},
        {"no owner to centre over", 2, OwnerKind::None, {760, 370, 400, 300}},
    };
    auto cfg = MakeBase();
    FakeScreen screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeForm form;
        form.owner = c.owner;
        // A 501x401 owner leaves odd margins, and halving drops the remainder: 100+(501-400)/2 =
        // 150 and 100+(401-300)/2 = 150.
        form.ownerBounds = {100, 100, 501, 401};
        EXPECT_FALSE(cfg->AdjustFormPos(form, screen, "never saved", c.fallback));
        EXPECT_EQ(form.bounds, c.expected) << form.bounds.left << "," << form.bounds.top;
    }
    // A record of another length is no record either.
    auto* base = cfg.get();
    // A 3-byte value is written under the same key through the preference calls, and AdjustFormPos
    // must not take it for a record.
    ASSERT_TRUE(base->OpenPref(cfgPerUserNonRoam, kRootKey + "\\$Temp\\Windows", true, false));
    base->SetPrefBinaryProc("$Temp\\Windows", "short", 3, "abc");
    base->ClosePref();
    FakeForm form;
    EXPECT_FALSE(cfg->AdjustFormPos(form, screen, "short", 1));
    // Fallback 1 centres in the work area: (1920-400)/2 = 760 and (1040-300)/2 = 370.
    EXPECT_EQ(form.bounds, (FormRect{760, 370, 400, 300}));
    EXPECT_TRUE(prompt.Asked().empty());
}

} // namespace
