// The copy of a table's old bytes that a rewrite in place keeps in the
// user's own state directory until the new bytes are whole and on disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// End the name of a copy while it stands for an unfinished rewrite, and once
// it is kept as the backup of a finished one.
inline constexpr std::string_view RecoveryCopySuffix = ".bdf";
inline constexpr std::string_view KeptCopySuffix = ".bak";

// Returns the directory of the copies: $XDG_STATE_HOME/plastedit, or
// ~/.local/state/plastedit where XDG_STATE_HOME is unset or not absolute.
std::string RecoveryDirectory();

// Copies at most limit bytes of the file open as fd (from its start), the
// table at table, into a new file of the recovery directory named after the
// table's full path and the time, and flushes both to disk. Returns errno, 0,
// or EFBIG when the file is larger; copy names the new file on success.
int MakeRecoveryCopy(int fd, const std::string &table, std::size_t limit, std::string &copy);

// Lists the copies of unfinished rewrites of the table at table, oldest first.
std::vector<std::string> RecoveryCopiesOf(const std::string &table);

// Returns the notice for the start-up of a table that an interrupted rewrite
// left copies of, a line for each; empty when there is nothing to tell.
std::string RecoveryNotice(const std::string &table);
