// Which file a save of a table writes: a symbolic link is followed only
// under the rule of Linux's protected_symlinks, whatever the system's setting.
#pragma once

#include <string>

#include "FluidError.h"

// Tells where a save of the table at a path writes.
struct TableLocation {
  FluidError Error;        // LinkRefused when a link may not be written through
  std::string Target;      // the file written: the path, or where its links lead, resolved
  bool IsLink = false;     // the path itself is a symbolic link
};

// Follows the links of a table's path, each only when it leads to a file
// named plast.bdf and belongs to the saving user or to the owner of the
// directory that holds it. A refused link is named with its final target.
TableLocation LocateTable(const std::string &path);

// Returns the notice for the start-up of a table that is a link a save would
// refuse; empty when there is nothing to tell.
std::string LinkNotice(const std::string &path);

// Returns the absolute name of a path with its directory resolved, links
// and all; the last part stays as it is.
std::string ResolvedName(const std::string &path);

// Returns the directory part of a path: "." when it has none.
std::string DirectoryOf(const std::string &path);

// Returns the last part of a path.
std::string BaseNameOf(const std::string &path);
