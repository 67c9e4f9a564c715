/*
 * Checks that ExecutableFolder cuts a path at its last slash or backslash and drops that
 * separator.
 */
#include "frame/working_directory.h"

#include <gtest/gtest.h>

namespace terrivox {
namespace {

TEST(ExecutableFolder, CutsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/usr/games/terrivox", "/usr/games"},
      {"/terrivox", ""},
      {"C:\\GAMES\\TERRIVOX.EXE", "C:\\GAMES"},
      {"C:TERRIVOX.EXE", "C:"},  // behind a colon the folder keeps it
      {"/a:b/c", "/a:b"},
      {"terrivox", ""},
  };
  // A path with no separator, or with one only at its start, gives an empty folder.
  for (const Case& c : cases) EXPECT_EQ(ExecutableFolder(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace terrivox
