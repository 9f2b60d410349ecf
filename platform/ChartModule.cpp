/*
 * Works out where the chart module may lie and loads it with the system's dynamic loader. The path
 * from RunningProgram gives ChartModuleFiles the directory to start from, and OpenChartModule
 * tries the resulting files in order until one yields the entry. An unreadable program link or a
 * failed load ends in an Exception with a text for the user.
 */
#include "ChartModule.h"

#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

#ifndef PLASTEDIT_CHART_MODULE
#error "PLASTEDIT_CHART_MODULE: the module's file name"
#endif
#ifndef PLASTEDIT_CHART_MODULE_INSTALLED
#error "PLASTEDIT_CHART_MODULE_INSTALLED: the module's directory from the program's, installed"
#endif
#ifndef PLASTEDIT_CHART_MODULE_BUILT
#error "PLASTEDIT_CHART_MODULE_BUILT: the module's directory from the program's, in the build tree"
#endif

std::vector<String> ChartModuleFiles(const String &Program) {
  // With a relative directory of ../lib, the program /opt/a/bin/p would give /opt/a/lib, as
  // lexically_normal folds the dots without touching the disk.
  const std::filesystem::path directory = std::filesystem::path(Program).parent_path();
  std::vector<String> files;
  for (const char *relative : {PLASTEDIT_CHART_MODULE_INSTALLED, PLASTEDIT_CHART_MODULE_BUILT})
    files.push_back((directory / relative / PLASTEDIT_CHART_MODULE).lexically_normal().string());
  return files;
}

String RunningProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    throw Exception("Не удалось узнать файл программы: /proc/self/exe: " + error.message());
  return program.string();
}

ChartDrawingFactory OpenChartModule(const std::vector<String> &Files) {
  String reason, firstReason;
  for (const String &file : Files) {
    // RTLD_NOW: a symbol missing is told now, not as a crash when drawing.
    // A module that fails is left loaded: Qt may have seen it, and a library
    // that Qt has seen is not safely unloaded.
    void *module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) {
      if (void *entry = ::dlsym(module, ChartDrawingEntry))
        return reinterpret_cast<ChartDrawingFactory>(entry);
    }
    // Read right after the failed call, since a later loader call would replace the message; it is
    // null when the symbol was found but its value is null.
    const char *told = ::dlerror();
    const String why = told != nullptr ? told : file + ": " + ChartDrawingEntry + " is null";
    if (firstReason.empty())
      firstReason = why;
    // A file that exists but fails tells more than one that is absent, so its reason is preferred
    // over firstReason.
    if (reason.empty() && ::access(file.c_str(), F_OK) == 0)
      reason = why;
  }
  if (reason.empty())
    reason = Files.empty() ? String("нет файлов модуля") : firstReason;
  throw Exception("Не удалось загрузить модуль графиков.\n" + reason);
}
