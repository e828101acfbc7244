#pragma once
// The outcome of a dialog's OK check: the value it hands back, or the
// refusal message and the box that gets the focus.

#include <optional>
#include <string>

namespace tavlets::ui {

template <class T> struct TDialogCheck {
    std::optional<T> value;
    std::string message; // the refusal, when there is no value
    int field = -1;      // the dialog's number of the offending box; -1 for none

    bool Ok() const { return value.has_value(); }
    static TDialogCheck Accept(T v) { return TDialogCheck{std::move(v), {}, -1}; }
    static TDialogCheck Refuse(std::string text, int box = -1) {
        return TDialogCheck{std::nullopt, std::move(text), box};
    }
};

} // namespace tavlets::ui
