#pragma once
// The call trail: one program-wide text naming the operations in progress.
// An unhandled error hands it to the error report, so the report names what was
// running. Texts are appended without a separator.

#include <string>
#include <string_view>

namespace tavlets {

// Returns the trail as it was, then appends text.
std::string TrailEnter(std::string_view text);
// Sets the trail to saved; an empty text clears it.
void TrailLeave(std::string saved);
std::string TrailGet();

// The trail as it stood where an error escaped the innermost bracket, for the
// handler of an unhandled error (the brackets have unwound by the time it runs);
// the current trail when no error escaped since the last call. Clears the record.
std::string TakeEscapedTrail();

// A bracketed routine: enters its name on construction and puts the old trail
// back on every way out. A routine that handles an error itself calls Caught,
// which leaves the routine's name and the message on the trail when it returns.
// An error escaping the bracket is noted for TakeEscapedTrail.
class TrailBracket {
public:
    explicit TrailBracket(std::string name);
    ~TrailBracket();
    TrailBracket(const TrailBracket&) = delete;
    TrailBracket& operator=(const TrailBracket&) = delete;

    // Records name + " " + message.
    void Caught(std::string_view message);
    // Records a text of the caller's own making ("Exception: " + name + ...).
    void Record(std::string_view text);

    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::string saved_;
    int uncaughtAtEntry_;
};

} // namespace tavlets
