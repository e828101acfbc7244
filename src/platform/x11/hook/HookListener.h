#pragma once
// The keyboard hook's listener: a thread with its own X connections that
// records every key press and mouse click of the server (RECORD extension), tells
// the program's own injected keys from the user's by matching them against
// the shared ring in order, and posts the hook messages to the main window.

#include "platform/x11/HookSharedArea.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace tavlets::platform::x11 {

class HookListener {
public:
    explicit HookListener(HookSharedArea& shared);
    ~HookListener();
    HookListener(const HookListener&) = delete;
    HookListener& operator=(const HookListener&) = delete;

    // Connects and starts the thread; false (reason in error) when the
    // display, RECORD or XKB is missing. Returns once recording runs.
    bool Start(std::string* error = nullptr);
    void Stop();
    bool Running() const { return thread_.joinable(); }

    struct Connections; // the X side, private to the listener's source

private:
    void Run();

    HookSharedArea& shared_;
    std::unique_ptr<Connections> x_;
    std::thread thread_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
};

} // namespace tavlets::platform::x11
