#pragma once
// The prompt of the benchmarks: every question is answered No, no file or
// text is ever given, so that nothing waits for a user.

#include "common/UserPrompt.h"

namespace tavlets::bench {

class SilentPrompt : public UserPrompt {
public:
    PromptAnswer Ask(const std::string&, const std::string&, PromptButtons, PromptIcon) override {
        return PromptAnswer::No;
    }
    std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> EnterText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
};

} // namespace tavlets::bench
