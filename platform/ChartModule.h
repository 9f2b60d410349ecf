// Finding and loading the module that draws charts: installed, it lies in
// the libraries' directory beside the program's; in the build tree, beside
// the toolkit's library.
#pragma once

#include <vector>

#include "ChartDrawing.h"

// Returns the files that the module is looked for in, best first, for the
// program file Program, an absolute path without links.
std::vector<String> ChartModuleFiles(const String &Program);

// Returns the running program's file, as the system names it; throws
// Exception when it cannot be told.
String RunningProgram();

// Loads the first of Files that loads and returns its entry; throws
// Exception with the loader's reason for the first of them that exists, or
// for the first of all when none exists.
ChartDrawingFactory OpenChartModule(const std::vector<String> &Files);
