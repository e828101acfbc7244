/*
 * Serializes stored window positions and applies the placement rules through the FormWindow and
 * ScreenLayout interfaces. ToBytes and FromBytes move the 25-byte record field by field in
 * little-endian order, independent of host struct layout. Capture records a window and leaves it
 * in the normal state. Restore applies a record after checking it against the desktop, pixel
 * density and monitors. Fallback centres a window that has no usable record.
 */
#include "FormGeometry.h"

#include <algorithm>
#include <cmath>

namespace tavlets::config {

namespace {

// Least significant byte first: 258 gives 02 01 00 00, and -1 gives FF FF FF FF through its
// unsigned bit pattern.
void PutInt(unsigned char* at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
    }
}

std::int32_t GetInt(const unsigned char* at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= std::uint32_t(at[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundHalf(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

// Four integers at 0–15, the maximized byte at 16 and the densities at 17 and 21, so the integers
// after byte 16 are unaligned.
void TFormPosRec::ToBytes(unsigned char (&bytes)[kSize]) const {
    PutInt(bytes + 0, left);
    PutInt(bytes + 4, top);
    PutInt(bytes + 8, width);
    PutInt(bytes + 12, height);
    bytes[16] = maximized;
    PutInt(bytes + 17, pixelsPerInchX);
    PutInt(bytes + 21, pixelsPerInchY);
}

TFormPosRec TFormPosRec::FromBytes(const unsigned char (&bytes)[kSize]) {
    TFormPosRec rec;
    rec.left = GetInt(bytes + 0);
    rec.top = GetInt(bytes + 4);
    rec.width = GetInt(bytes + 8);
    rec.height = GetInt(bytes + 12);
    rec.maximized = bytes[16];
    rec.pixelsPerInchX = GetInt(bytes + 17);
    rec.pixelsPerInchY = GetInt(bytes + 21);
    return rec;
}

namespace placement {

TFormPosRec Capture(FormWindow& form, const ScreenLayout& screen) {
    TFormPosRec rec;
    // The state is read before switching to normal, or the maximized flag would be lost. The
    // bounds read afterwards are the normal-state bounds.
    rec.maximized = form.State() == FormState::Maximized ? 1 : 0;
    form.SetState(FormState::Normal);
    const FormRect b = form.Bounds();
    rec.left = b.left;
    rec.top = b.top;
    rec.width = b.width;
    rec.height = b.height;
    rec.pixelsPerInchX = screen.PixelsPerInchX();
    rec.pixelsPerInchY = screen.PixelsPerInchY();
    return rec;
}

bool Restore(FormWindow& form, const ScreenLayout& screen, const TFormPosRec& rec) {
    const FormRect desktop = screen.Desktop();
    FormRect b = form.Bounds();
    // The record is checked only against the desktop's width and height, not its left and top, so
    // a negative left passes.
    if (rec.left > desktop.width || rec.width > desktop.width || rec.top > desktop.height ||
        rec.height > desktop.height) {
        const FormRect primary = screen.PrimaryScreen();
        // Centres on the primary screen with the form's current size, measured from 0,0: primary
        // width 1920 and form width 800 give left 560.
        b.left = RoundHalf((primary.width - b.width) / 2.0);
        b.top = RoundHalf((primary.height - b.height) / 2.0);
        form.SetBounds(b);
        return false;
    }
    b.left = rec.left;
    b.top = rec.top;
    const FormBorder border = form.Border();
    // Only resizable borders take the stored size; others keep their current size.
    if (border == FormBorder::Sizeable || border == FormBorder::SizeToolWindow) {
        // A size stored at another pixel density would not fit the contents.
        if (rec.pixelsPerInchX == screen.PixelsPerInchX()) {
            b.width = rec.width;
        }
        if (rec.pixelsPerInchY == screen.PixelsPerInchY()) {
            b.height = rec.height;
        }
    }
    form.SetBounds(b);
    // Maximizing is restored only for Single or Sizeable borders that have both minimize and
    // maximize buttons.
    const bool canMaximize = (border == FormBorder::Single || border == FormBorder::Sizeable) &&
                             form.HasMinimizeButton() && form.HasMaximizeButton();
    form.SetState(canMaximize && rec.maximized == 1 ? FormState::Maximized : FormState::Normal);
    // The monitor check uses the bounds the form reports after its state was set.
    if (!screen.OnAnyMonitor(form.Bounds())) {
        // Lower-right corner at the centre of the primary screen; never with the
        // title bar above or left of the screen, where it could not be grabbed.
        const FormRect primary = screen.PrimaryScreen();
        FormRect moved = form.Bounds();
        // Primary 1920x1080 at 0,0 with a form 600 wide gives left 960 - 600 = 360. A form 1200
        // wide gives -240, which is clamped to 0.
        moved.left = std::max(primary.left, RoundHalf(primary.width / 2.0) - moved.width);
        moved.top = std::max(primary.top, RoundHalf(primary.height / 2.0) - moved.height);
        form.SetBounds(moved);
    }
    return true;
}

void Fallback(FormWindow& form, const ScreenLayout& screen, int fallback) {
    // 0 and any other value leave the form where it is.
    if (fallback != 1 && fallback != 2) {
        return;
    }
    FormRect b = form.Bounds();
    const OwnerKind owner = form.Owner();
    // A form is a windowed control too.
    if (fallback == 2 && (owner == OwnerKind::WindowedControl || owner == OwnerKind::Form)) {
        const FormRect o = form.OwnerBounds();
        // Integer division truncates: an owner at 0 that is 1000 wide and a form 301 wide give
        // left 349.
        b.left = o.left + (o.width - b.width) / 2;
        b.top = o.top + (o.height - b.height) / 2;
    } else {
        // For fallback 1, or for fallback 2 without a form or windowed-control owner: the work
        // area of the owning form's monitor, or the one nearest the pointer.
        const FormRect area = owner == OwnerKind::Form ? screen.WorkAreaOf(form.OwnerBounds())
                                                       : screen.WorkAreaNearPointer();
        b.left = area.left + (area.width - b.width) / 2;
        b.top = area.top + (area.height - b.height) / 2;
    }
    form.SetBounds(b);
}

} // namespace placement

} // namespace tavlets::config
