#pragma once
// The defaults of an imported tavlet as the program's settings hold them, for
// the programs that have both (the main program and tavletctl).

#include "ImportDefaults.h"

#include "config/TConfigManager.h"

namespace tavlets::store {

inline ImportDefaults ImportDefaultsFrom(const config::TConfigManager& c) {
    ImportDefaults d;
    d.Execution = c.Integer("Execution");
    d.CaseSensitive = static_cast<std::uint16_t>(c.Integer("Case Sensitive"));
    d.TextDelay = static_cast<std::uint32_t>(c.Integer("Text Delay"));
    d.CurrentCategory = c.Integer("Current Category");
    d.NoRemove = c.Boolean("No Remove");
    d.Suffixes = c.Suffixes();
    return d;
}

} // namespace tavlets::store
