#include "ConsolePrompt.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace tavletctl {

using tavlets::PromptAnswer;
using tavlets::PromptButtons;

namespace {

// Message texts break lines with "\r\n"; the terminal wants "\n".
std::string TerminalText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

} // namespace

ConsolePrompt::ConsolePrompt(bool assumeYes)
    : mode_(assumeYes                ? Mode::AssumeYes
            : ::isatty(STDIN_FILENO) ? Mode::Interactive
                                     : Mode::AssumeNo),
      in_(stdin), out_(stderr) {}

std::optional<std::string> ConsolePrompt::ReadLine() {
    std::string line;
    int c = 0;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') {
        line += char(c);
    }
    if (c == EOF && line.empty()) {
        return std::nullopt;
    }
    return line;
}

PromptAnswer ConsolePrompt::Ask(const std::string& caption, const std::string& text,
                                PromptButtons buttons, tavlets::PromptIcon icon) {
    const char* kind = icon == tavlets::PromptIcon::Error     ? "error"
                       : icon == tavlets::PromptIcon::Warning ? "warning"
                                                              : "note";
    if (buttons == PromptButtons::Ok) {
        std::fprintf(out_, "tavletctl: %s (%s):\n%s\n", kind, caption.c_str(),
                     TerminalText(text).c_str());
        return PromptAnswer::Ok;
    }
    const bool cancel = buttons == PromptButtons::YesNoCancel;
    std::fprintf(out_, "%s:\n%s\n", caption.c_str(), TerminalText(text).c_str());
    if (buttons == PromptButtons::OkCancel) {
        if (mode_ == Mode::AssumeNo) {
            std::fputs("(no terminal to answer: Cancel)\n", out_);
            return PromptAnswer::Cancel;
        }
        if (mode_ == Mode::AssumeYes) {
            return PromptAnswer::Ok;
        }
    }
    if (mode_ == Mode::AssumeYes) {
        std::fputs("(--yes: Yes)\n", out_);
        return PromptAnswer::Yes;
    }
    if (mode_ == Mode::AssumeNo) {
        std::fputs("(no terminal to answer and no --yes: No)\n", out_);
        return PromptAnswer::No;
    }
    for (;;) {
        std::fputs(buttons == PromptButtons::OkCancel ? "[o]k or [c]ancel? "
                   : cancel                           ? "[y]es, [n]o or [c]ancel? "
                                                      : "[y]es or [n]o? ",
                   out_);
        std::fflush(out_);
        const auto line = ReadLine();
        if (!line) {
            return cancel || buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel
                                                                : PromptAnswer::No;
        }
        const char c = line->empty() ? '\0' : char(std::tolower((unsigned char)(*line)[0]));
        if (buttons == PromptButtons::OkCancel) {
            if (c == 'o') {
                return PromptAnswer::Ok;
            }
            if (c == 'c') {
                return PromptAnswer::Cancel;
            }
            continue;
        }
        if (c == 'y') {
            return PromptAnswer::Yes;
        }
        if (c == 'n') {
            return PromptAnswer::No;
        }
        if (c == 'c' && cancel) {
            return PromptAnswer::Cancel;
        }
    }
}

std::optional<std::string> ConsolePrompt::ChooseFile(const tavlets::FileChoice& choice) {
    if (mode_ != Mode::Interactive) {
        std::fprintf(out_, "%s: no terminal to choose a file: cancelled\n", choice.caption.c_str());
        return std::nullopt;
    }
    std::fprintf(out_, "%s (a path; empty to cancel): ", choice.caption.c_str());
    std::fflush(out_);
    const auto line = ReadLine();
    if (!line || line->empty()) {
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> ConsolePrompt::EnterText(const std::string& caption,
                                                    const std::string& label,
                                                    const std::string& initial) {
    if (mode_ != Mode::Interactive) {
        return mode_ == Mode::AssumeYes ? std::optional<std::string>(initial) : std::nullopt;
    }
    std::fprintf(out_, "%s: %s [%s]: ", caption.c_str(), label.c_str(), initial.c_str());
    std::fflush(out_);
    const auto line = ReadLine();
    if (!line) {
        return std::nullopt;
    }
    return line->empty() ? initial : *line;
}

std::optional<int> ConsolePrompt::Choose(const tavlets::ChoiceQuestion& question) {
    std::fprintf(out_, "%s:\n%s\n%s\n", question.caption.c_str(),
                 TerminalText(question.message).c_str(), TerminalText(question.text).c_str());
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        std::fprintf(out_, "  %zu. %s\n", i + 1, question.options[i].c_str());
    }
    if (mode_ == Mode::AssumeYes) {
        std::fprintf(out_, "(--yes: %d)\n", question.preset + 1);
        return question.preset;
    }
    if (mode_ == Mode::AssumeNo) {
        std::fputs("(no terminal to answer: Cancel)\n", out_);
        return std::nullopt;
    }
    for (;;) {
        std::fprintf(out_, "[1-%zu] or [c]ancel? ", question.options.size());
        std::fflush(out_);
        const auto line = ReadLine();
        if (!line || (!line->empty() && std::tolower((unsigned char)(*line)[0]) == 'c')) {
            return std::nullopt;
        }
        if (line->empty()) {
            return question.preset;
        }
        const int n = std::atoi(line->c_str());
        if (n >= 1 && std::size_t(n) <= question.options.size()) {
            return n - 1;
        }
    }
}

} // namespace tavletctl
