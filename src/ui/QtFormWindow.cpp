/*
 * Adapts a Qt widget and Qt's screen list to the config::FormWindow and config::ScreenLayout
 * interfaces that stored window positions are checked and applied through. Rectangles pass between
 * QRect and config::FormRect by copying left, top, width and height. The widget's geometry, window
 * state and parent answer the window queries, and the border kind given at construction answers
 * the button queries. Each screen query asks QGuiApplication afresh. When there is no primary
 * screen, the screen queries return a fixed 1024x768 rect at the origin and 96 pixels per inch.
 */
#include "QtFormWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tavlets::ui {

namespace {

config::FormRect ToForm(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

QRect ToRect(const config::FormRect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

QScreen* Primary() {
    return QGuiApplication::primaryScreen();
}

} // namespace

std::string QtFormWindow::ComponentName() const {
    return widget_.objectName().toStdString();
}

config::FormRect QtFormWindow::Bounds() const {
    return ToForm(widget_.geometry());
}

void QtFormWindow::SetBounds(const config::FormRect& bounds) {
    widget_.setGeometry(ToRect(bounds));
}

config::FormState QtFormWindow::State() const {
    // Maximised is tested first, so a window flagged both maximised and minimised reports
    // Maximized.
    if (widget_.isMaximized()) {
        return config::FormState::Maximized;
    }
    return widget_.isMinimized() ? config::FormState::Minimized : config::FormState::Normal;
}

void QtFormWindow::SetState(config::FormState state) {
    // Only the maximised and minimised flags are replaced, and other flags such as full screen
    // stay as they were; Normal clears both.
    Qt::WindowStates s = widget_.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (state == config::FormState::Maximized) {
        s |= Qt::WindowMaximized;
    } else if (state == config::FormState::Minimized) {
        s |= Qt::WindowMinimized;
    }
    widget_.setWindowState(s);
}

bool QtFormWindow::HasMinimizeButton() const {
    // Only sizeable and single borders have the button; any other border kind has neither button.
    return border_ == config::FormBorder::Sizeable || border_ == config::FormBorder::Single;
}

bool QtFormWindow::HasMaximizeButton() const {
    return border_ == config::FormBorder::Sizeable || border_ == config::FormBorder::Single;
}

config::OwnerKind QtFormWindow::Owner() const {
    // Any parent widget counts as an owning form.
    return widget_.parentWidget() != nullptr ? config::OwnerKind::Form : config::OwnerKind::None;
}

config::FormRect QtFormWindow::OwnerBounds() const {
    const QWidget* owner = widget_.parentWidget();
    // The owner's top-level window gives the bounds, so an owner nested inside another widget
    // reports its whole window; without a parent a default FormRect is returned.
    return owner != nullptr ? ToForm(owner->window()->geometry()) : config::FormRect{};
}

config::FormRect QtScreenLayout::Desktop() const {
    QScreen* screen = Primary();
    // virtualGeometry spans every screen of the virtual desktop, not just the primary one.
    return screen != nullptr ? ToForm(screen->virtualGeometry())
                             : config::FormRect{0, 0, 1024, 768};
}

config::FormRect QtScreenLayout::PrimaryScreen() const {
    QScreen* screen = Primary();
    return screen != nullptr ? ToForm(screen->geometry()) : config::FormRect{0, 0, 1024, 768};
}

int QtScreenLayout::PixelsPerInchX() const {
    QScreen* screen = Primary();
    // Logical DPI is rounded to whole pixels per inch.
    return screen != nullptr ? qRound(screen->logicalDotsPerInchX()) : 96;
}

int QtScreenLayout::PixelsPerInchY() const {
    QScreen* screen = Primary();
    return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

bool QtScreenLayout::OnAnyMonitor(const config::FormRect& bounds) const {
    const QRect r = ToRect(bounds);
    for (QScreen* screen : QGuiApplication::screens()) {
        // Any overlap counts, however small.
        if (screen->geometry().intersects(r)) {
            return true;
        }
    }
    return false;
}

config::FormRect QtScreenLayout::WorkAreaOf(const config::FormRect& bounds) const {
    const QRect r = ToRect(bounds);
    QScreen* best = Primary();
    // bestArea starts at -1, so the first screen wins even with no overlap, and the primary screen
    // is used only when the list is empty. Example: a rect covering 100x50 of screen A and 200x50
    // of screen B picks B; on a tie the earlier screen stays.
    int bestArea = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(r);
        const int area = common.isValid() ? common.width() * common.height() : 0;
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    // availableGeometry leaves out areas that the window system reserves, such as task bars.
    return best != nullptr ? ToForm(best->availableGeometry()) : config::FormRect{0, 0, 1024, 768};
}

config::FormRect QtScreenLayout::WorkAreaNearPointer() const {
    // Takes the screen under the mouse pointer, or the primary one when the pointer is on no
    // screen.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = Primary();
    }
    return screen != nullptr ? ToForm(screen->availableGeometry())
                             : config::FormRect{0, 0, 1024, 768};
}

} // namespace tavlets::ui
