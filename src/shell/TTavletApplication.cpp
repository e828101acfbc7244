#include "TTavletApplication.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace tavlets::shell {

TTavletApplication::TTavletApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::string TTavletApplication::ClassName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

void TTavletApplication::Unhandled(const std::string& className, const std::string& message) {
    if (handler_) {
        handler_(className, message);
    } else {
        std::fprintf(stderr, "tavlet: %s: %s\n", className.c_str(), message.c_str());
    }
}

bool TTavletApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Unhandled(ClassName(typeid(e)), e.what());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        Unhandled(type ? ClassName(*type) : std::string("unknown"), "Unknown error");
    }
    return false;
}

} // namespace tavlets::shell
