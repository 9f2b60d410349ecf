// The tests of presence, physical range and order that a record passes
// before it is written.
#pragma once

#include <functional>
#include <string_view>

#include "FluidTable.h"
#include "MessageBoxFlags.h"


inline constexpr std::string_view WarningCaption = "Повторите ввод";

// Shows a modal box and returns once it has closed. Texts are UTF-8.
using WarningBoxHook =
    std::function<void(std::string_view text, std::string_view caption, unsigned flags)>;

// Installs the box through which warnings reach the user; returns the old one.
WarningBoxHook SetWarningBoxHook(WarningBoxHook hook);

// Shows text with the caption "Повторите ввод", one OK button and the warning icon.
void ShowWarning(std::string_view text);

// Returns the message that rejects a value of column 4 to 15 as out of range.
std::string_view RangeMessage(int column);

// Tests record `indexInColumnOut` of the table.
//
// Returns false when the record passes; the int is then unchanged. Returns true
// at the first failing test, after its warning has been shown and closed; the
// int then holds the grid column (4 to 15) to focus.
bool CheckRecord(const FluidTable &table, int &indexInColumnOut);
