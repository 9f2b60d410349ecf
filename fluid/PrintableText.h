// Texts of paths and cells made safe to interpolate into one line of a
// terminal, a log, a box or a title.
#pragma once

#include <string>
#include <string_view>

// Returns text with every control character shown as an escape: \t, \n, \r
// and \e by name, any other below 0x20, 0x7F and the C1 controls as \xNN, one
// per byte, and each byte that is not part of well-formed UTF-8 as \xNN.
// Everything else is kept as it is, so a plain text comes back unchanged.
std::string PrintableText(std::string_view text);
