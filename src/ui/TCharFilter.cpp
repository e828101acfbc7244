#include "TCharFilter.h"

namespace tavlets::ui {

QValidator::State TCharFilter::validate(QString& input, int& /*pos*/) const {
    for (const QChar c : input) {
        if (!accepts_(c)) {
            return Invalid;
        }
    }
    return Acceptable;
}

} // namespace tavlets::ui
