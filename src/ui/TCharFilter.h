#pragma once
// A key filter for an edit box: every character typed or pasted must pass the
// test, or the change is refused.

#include <QValidator>

#include <functional>

namespace tavlets::ui {

class TCharFilter : public QValidator {
public:
    TCharFilter(std::function<bool(QChar)> accepts, QObject* parent)
        : QValidator(parent), accepts_(std::move(accepts)) {}
    State validate(QString& input, int& pos) const override;

private:
    std::function<bool(QChar)> accepts_;
};

} // namespace tavlets::ui
