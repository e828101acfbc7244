// An error escaping a slot or an event handler reaches the program's handler
// with its class and message, and the call trail of where it escaped.

#include "shell/TTavletApplication.h"

#include "common/CallTrail.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace tavlets;
using namespace tavlets::shell;

namespace {

struct Raised {
    std::string className, message, trail;
    int count = 0;
};

class ThrowingWidget : public QWidget {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            TrailBracket trail("TMainWin.Handler");
            throw std::logic_error("from an event handler");
        }
        return QWidget::event(e);
    }
};

TEST(UnhandledError, EscapingErrorsReachTheHandlerWithTheirTrail) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tavlet";
    char* argv[] = {name, nullptr};
    TTavletApplication app(argc, argv);
    Raised raised;
    app.SetErrorHandler([&](const std::string& cls, const std::string& msg) {
        raised = {cls, msg, TakeEscapedTrail(), raised.count + 1};
    });

    // A slot run from the event loop.
    QTimer::singleShot(0, [] {
        TrailBracket outer("TMainWin.IncomingTVKey");
        TrailBracket inner("Engine.Play");
        throw std::runtime_error("from a slot");
    });
    QTimer::singleShot(20, &app, &QCoreApplication::quit);
    app.exec();
    EXPECT_EQ(raised.count, 1);
    EXPECT_EQ(raised.className, "std::runtime_error");
    EXPECT_EQ(raised.message, "from a slot");
    EXPECT_EQ(raised.trail, "TMainWin.IncomingTVKeyEngine.Play");
    EXPECT_EQ(TrailGet(), ""); // the brackets have unwound

    // An event handler of a widget.
    ThrowingWidget widget;
    QEvent user(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &user));
    EXPECT_EQ(raised.count, 2);
    EXPECT_EQ(raised.className, "std::logic_error");
    EXPECT_EQ(raised.trail, "TMainWin.Handler");

    // Anything thrown that is not a std::exception.
    QTimer::singleShot(0, [] { throw 42; });
    QTimer::singleShot(20, &app, &QCoreApplication::quit);
    app.exec();
    EXPECT_EQ(raised.count, 3);
    EXPECT_EQ(raised.className, "int");
    EXPECT_EQ(raised.message, "Unknown error");
}

} // namespace
