#pragma once

#include <stdexcept>

namespace tavlets {

// Raised by the containers for an index out of range.
class AssertionFailure : public std::logic_error {
public:
    AssertionFailure() : std::logic_error("Assertion failure") {}
};

} // namespace tavlets
