#pragma once
// The Qt application of the main program. An error that escapes an event
// handler or a slot does not unwind through Qt: it is handed, with its class
// name and message, to the program's handler of unhandled errors.

#include <QApplication>

#include <functional>
#include <string>

namespace tavlets::shell {

class TTavletApplication : public QApplication {
    Q_OBJECT
public:
    using ErrorHandler =
        std::function<void(const std::string& className, const std::string& message)>;

    TTavletApplication(int& argc, char** argv);

    void SetErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

    // The readable name of the error's class ("std::runtime_error").
    static std::string ClassName(const std::type_info& type);

private:
    void Unhandled(const std::string& className, const std::string& message);

    ErrorHandler handler_;
};

} // namespace tavlets::shell
