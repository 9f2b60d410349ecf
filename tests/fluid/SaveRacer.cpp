// A program that saves a table as an editor does, for the tests of two saves
// at once: loads the table at PATH, says so with a byte on its output, waits
// for a byte on its input, then saves N good records over what it loaded.
// Exits with 0 when it saved, 10 when it was told the file had changed, 1
// otherwise. Small, so that starting it costs little.
#include <cstdlib>
#include <unistd.h>

#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"

int main(int argc, char **argv) {
  if (argc != 3)
    return 1;
  const char *path = argv[1];
  FluidTable loaded = EmptyTable();
  FileStamp stamp;
  if (LoadFluidFile(loaded, path, &stamp))
    return 1;
  const GoodTable mine(std::atoi(argv[2]));
  char byte = 'r';
  if (::write(1, &byte, 1) != 1 || ::read(0, &byte, 1) != 1)
    return 1;
  SaveOptions options;
  options.Expected = &stamp;
  const SaveResult result = SaveFluidFile(mine.Table, mine.Texts, path, false, options);
  if (!result.Error)
    return 0;
  return result.Error.Kind == FluidErrorKind::ChangedOnDisk ? 10 : 1;
}
