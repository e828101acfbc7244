#pragma once
// A window and the screens as the stored window positions see them. The Qt
// windows implement these; the placement rules work on them alone.

#include <cstdint>
#include <string>

namespace tavlets::config {

struct FormRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FormRect&) const = default;
};

enum class FormBorder { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWindow };
enum class FormState { Normal, Minimized, Maximized };
enum class OwnerKind { None, Form, WindowedControl, Other };

class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual std::string ComponentName() const = 0; // "MainWin"
    virtual FormRect Bounds() const = 0;
    virtual void SetBounds(const FormRect& bounds) = 0;
    virtual FormState State() const = 0;
    virtual void SetState(FormState state) = 0;
    virtual FormBorder Border() const = 0;
    virtual bool HasMinimizeButton() const = 0;
    virtual bool HasMaximizeButton() const = 0;
    virtual OwnerKind Owner() const = 0;
    virtual FormRect OwnerBounds() const = 0; // when there is an owner
};

class ScreenLayout {
public:
    virtual ~ScreenLayout() = default;
    // The virtual desktop spanning all monitors.
    virtual FormRect Desktop() const = 0;
    virtual FormRect PrimaryScreen() const = 0;
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    // Whether a window with these bounds lies (at least partly) on some monitor.
    virtual bool OnAnyMonitor(const FormRect& bounds) const = 0;
    // The work area of the monitor that holds most of bounds.
    virtual FormRect WorkAreaOf(const FormRect& bounds) const = 0;
    // The work area of the monitor nearest to the mouse pointer.
    virtual FormRect WorkAreaNearPointer() const = 0;
};

// A stored window position: 25 bytes, packed, little-endian.
struct TFormPosRec {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t maximized = 0;
    std::int32_t pixelsPerInchX = 0;
    std::int32_t pixelsPerInchY = 0;

    static constexpr int kSize = 25;
    void ToBytes(unsigned char (&bytes)[kSize]) const;
    static TFormPosRec FromBytes(const unsigned char (&bytes)[kSize]);
};

// Where SaveFormPos and AdjustFormPos put a window; no storage involved.
namespace placement {
// Notes the record of a window and sets it to the normal state.
TFormPosRec Capture(FormWindow& form, const ScreenLayout& screen);
// Restores a record; false when it was off the desktop (the form is then centred).
bool Restore(FormWindow& form, const ScreenLayout& screen, const TFormPosRec& rec);
// Places a form without a usable record: 0 leave, 1 centre, 2 centre over its owner.
void Fallback(FormWindow& form, const ScreenLayout& screen, int fallback);
} // namespace placement

} // namespace tavlets::config
