#include "CallTrail.h"

#include <exception>
#include <mutex>
#include <optional>

namespace tavlets {

namespace {

std::mutex& TrailMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& GlobExtraError() {
    static std::string trail;
    return trail;
}

// Set by the innermost bracket an error escapes from; cleared when taken or
// when a bracket reports a caught error.
std::optional<std::string>& EscapedTrail() {
    static std::optional<std::string> trail;
    return trail;
}

} // namespace

std::string TrailEnter(std::string_view text) {
    std::lock_guard lock(TrailMutex());
    std::string saved = GlobExtraError();
    GlobExtraError().append(text);
    return saved;
}

void TrailLeave(std::string saved) {
    std::lock_guard lock(TrailMutex());
    GlobExtraError() = std::move(saved);
}

std::string TrailGet() {
    std::lock_guard lock(TrailMutex());
    return GlobExtraError();
}

std::string TakeEscapedTrail() {
    std::lock_guard lock(TrailMutex());
    std::string trail = EscapedTrail().value_or(GlobExtraError());
    EscapedTrail().reset();
    return trail;
}

TrailBracket::TrailBracket(std::string name)
    : name_(std::move(name)), saved_(TrailEnter(name_)),
      uncaughtAtEntry_(std::uncaught_exceptions()) {}

TrailBracket::~TrailBracket() {
    if (std::uncaught_exceptions() > uncaughtAtEntry_) {
        std::lock_guard lock(TrailMutex());
        if (!EscapedTrail()) {
            EscapedTrail() = GlobExtraError();
        }
    }
    TrailLeave(std::move(saved_));
}

void TrailBracket::Caught(std::string_view message) {
    Record(name_ + " " + std::string(message));
}

void TrailBracket::Record(std::string_view text) {
    {
        std::lock_guard lock(TrailMutex());
        EscapedTrail().reset(); // whatever escaped before has been handled
    }
    saved_ = TrailEnter(text);
}

} // namespace tavlets
