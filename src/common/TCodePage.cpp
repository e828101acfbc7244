/*
 * Builds the shared string operations on top of the per-byte virtuals and keeps the process-wide
 * active code page. UTF-8 conversion goes byte by byte through ToUnicode one way, and character by
 * character through NextUtf8 and FromUnicode the other way. The case functions map each byte
 * through Upper or Lower, so their output always has the input's length. AnsiCodePage and
 * SetAnsiCodePage share one mutex-guarded pointer that starts as Windows-1252.
 */
#include "TCodePage.h"

#include "TCodePage1252.h"
#include "Utf8.h"

#include <mutex>
#include <vector>

namespace tavlets {

std::string TCodePage::ToUtf8(std::string_view ansi) const {
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi) {
        AppendUtf8(out, ToUnicode(c));
    }
    return out;
}

std::string TCodePage::FromUtf8(std::string_view utf8, char fallback) const {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // NextUtf8 moves pos past one character or one bad byte; an empty result takes fallback,
        // just as a character the page lacks does.
        const std::optional<char32_t> u = NextUtf8(utf8, pos);
        const std::optional<unsigned char> c = u ? FromUnicode(*u) : std::nullopt;
        out.push_back(c ? static_cast<char>(*c) : fallback);
    }
    return out;
}

std::string TCodePage::Lacking(std::string_view utf8, std::size_t most) const {
    std::string lacking;
    std::size_t found = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && found < most) {
        const std::size_t at = pos;
        const std::optional<char32_t> u = NextUtf8(utf8, pos);
        // Characters the page holds are passed over and do not count toward most.
        if (u && FromUnicode(*u)) {
            continue;
        }
        const std::string shown = u ? std::string(utf8.substr(at, pos - at)) : "\uFFFD";
        // Searching what has been collected so far keeps each character once, so found counts only
        // distinct characters.
        if (lacking.find(shown) == std::string::npos) {
            lacking += shown;
            ++found;
        }
    }
    return lacking;
}

std::string TCodePage::UpperCase(std::string_view ansi) const {
    std::string out(ansi);
    for (char& c : out) {
        c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string TCodePage::LowerCase(std::string_view ansi) const {
    std::string out(ansi);
    for (char& c : out) {
        c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool TCodePage::SameText(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

namespace {

std::mutex& CodePageMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const TCodePage>& ActiveCodePage() {
    static std::shared_ptr<const TCodePage> active = std::make_shared<TCodePage1252>();
    return active;
}

} // namespace

const TCodePage& AnsiCodePage() {
    std::lock_guard lock(CodePageMutex());
    // The lock guards only the read of the pointer; callers keep using the reference after the
    // lock is released.
    return *ActiveCodePage();
}

void SetAnsiCodePage(std::shared_ptr<const TCodePage> codePage) {
    std::lock_guard lock(CodePageMutex());
    // A null code page is ignored, and the current one stays active.
    if (codePage) {
        // References handed out earlier stay valid: a replaced code page is kept.
        static std::vector<std::shared_ptr<const TCodePage>> retired;
        retired.push_back(std::move(ActiveCodePage()));
        ActiveCodePage() = std::move(codePage);
    }
}

} // namespace tavlets
