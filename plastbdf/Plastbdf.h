// plastbdf: checks, exports and imports plast.bdf tables from the command
// line, with the editor's reader, checks and writer.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

// Runs plastbdf with its arguments, the program's name left out; writes what
// the command produces to out, and usage errors and counts to err. Returns
// the exit status.
int RunPlastbdf(std::span<const std::string> args, std::ostream &out, std::ostream &err);
