/*
 * QtFormWindow answers each query through the widget it holds and through the border kind fixed at
 * construction. QtScreenLayout keeps no state of its own and asks Qt on every call.
 */
#pragma once
// A Qt window and the screens as the stored window positions see them.

#include "config/FormGeometry.h"

#include <QWidget>

#include <string>

namespace tavlets::ui {

class QtFormWindow : public config::FormWindow {
public:
    // A sizeable window with minimise and maximise buttons unless told otherwise.
    explicit QtFormWindow(QWidget& widget, config::FormBorder border = config::FormBorder::Sizeable)
        : widget_(widget), border_(border) {}

    std::string ComponentName() const override;
    config::FormRect Bounds() const override;
    void SetBounds(const config::FormRect& bounds) override;
    config::FormState State() const override;
    void SetState(config::FormState state) override;
    // The border never changes after construction; the minimise and maximise answers follow from
    // it.
    config::FormBorder Border() const override { return border_; }
    bool HasMinimizeButton() const override;
    bool HasMaximizeButton() const override;
    config::OwnerKind Owner() const override;
    config::FormRect OwnerBounds() const override;

private:
    // Held by reference, not owned; the widget must outlive this object.
    QWidget& widget_;
    config::FormBorder border_;
};

// Each instance behaves the same, so any number may be created.
class QtScreenLayout : public config::ScreenLayout {
public:
    config::FormRect Desktop() const override;
    config::FormRect PrimaryScreen() const override;
    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;
    bool OnAnyMonitor(const config::FormRect& bounds) const override;
    config::FormRect WorkAreaOf(const config::FormRect& bounds) const override;
    config::FormRect WorkAreaNearPointer() const override;
};

} // namespace tavlets::ui
