/*
 * Sends a command line that begins with "prefs" to the preferences command and any other through
 * parseOptions to runGame. The exit status is that of the part that ran, or 2 for a bad option.
 */
#include <cstring>
#include <iostream>

#include "app/game.h"
#include "app/options.h"

#if __has_include("app/prefs_command.h")
#include "app/prefs_command.h"
#define VANTOR_HAS_PREFS_COMMAND 1
#endif

int main(int argc, char** argv) {
#ifdef VANTOR_HAS_PREFS_COMMAND
  // Passing argv + 1 makes "prefs" the command's own argv[0], which runPrefsCommand skips.
  if (argc >= 2 && std::strcmp(argv[1], "prefs") == 0)
    return vantor::runPrefsCommand(argc - 1, argv + 1, std::cout, std::cerr);
#endif
  std::string error;
  auto options = vantor::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "vantor: " << error << "\n" << vantor::usage();
    return 2;
  }
  if (options->help) {
    std::cout << vantor::usage();
    return 0;
  }
  return vantor::runGame(*options);
}
