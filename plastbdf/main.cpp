// The entry of plastbdf.
#include <iostream>
#include <string>
#include <vector>

#include "Plastbdf.h"

int main(int argc, char **argv) {
  std::ios::sync_with_stdio(false);
  // argv + 1 leaves out the program's name, so RunPlastbdf gets the user's arguments alone.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunPlastbdf(args, std::cout, std::cerr);
}
