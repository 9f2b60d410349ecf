// Which file a save of a table writes, links followed only under the rule,
// and what start-up says of a link that a save would refuse.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <unistd.h>

#include "FluidWriter.h"
#include "Records.h"
#include "TableLink.h"
#include "TestFiles.h"

namespace {

// The cases share one directory tree and differ in the links they lay over it. The files in c
// exist throughout; a/plast.bdf is there only as a link, and plast.bdf at the top likewise, so "no
// link" is tried on a name that does not exist yet.
TEST(TableLink, ChainsLoopsAndDanglingLinks) {
  TempDir dir;
  for (const char *sub : {"a", "b", "c"})
    std::filesystem::create_directory(dir / sub);
  WriteBytes(dir / "c/plast.bdf", GoodFile(1));
  WriteBytes(dir / "c/table.txt", GoodFile(1));
  struct Case {
    const char *Name;
    // A relative text is resolved from the link's own directory: "../b/plast.bdf" held by
    // a/plast.bdf leads to b/plast.bdf.
    std::vector<std::pair<std::string, std::string>> Links; // link, what it holds
    std::string Target;                                      // empty: refused
    // Stays 0 when a link is refused for a name on its way, even if the chain ends at a plast.bdf;
    // a loop gives ELOOP.
    int Error;
  } cases[] = {
      {"no link", {}, dir / "plast.bdf", 0},
      {"a chain of plast.bdf links",
       {{"plast.bdf", "a/plast.bdf"}, {"a/plast.bdf", "../b/plast.bdf"},
        {"b/plast.bdf", dir / "c/plast.bdf"}},
       dir / "c/plast.bdf", 0},
      {"a link to a plast.bdf yet to be made", {{"plast.bdf", "a/plast.bdf"}}, dir / "a/plast.bdf", 0},
      {"a chain through another name",
       {{"plast.bdf", "a/table.bdf"}, {"a/table.bdf", "../c/plast.bdf"}}, "", 0},
      {"a link that ends at another name",
       {{"plast.bdf", "a/plast.bdf"}, {"a/plast.bdf", "../c/table.txt"}}, "", 0},
      {"a loop", {{"plast.bdf", "a/plast.bdf"}, {"a/plast.bdf", "../plast.bdf"}}, "", ELOOP},
  };
  for (const Case &c : cases) {
    for (const auto &[link, text] : c.Links)
      ASSERT_EQ(::symlink(text.c_str(), (dir / link).c_str()), 0) << c.Name;
    const TableLocation where = LocateTable(dir / "plast.bdf");
    // IsLink is set for refused links too, so it does not tell whether a save may go ahead.
    EXPECT_EQ(where.IsLink, !c.Links.empty()) << c.Name;
    if (c.Target.empty()) {
      EXPECT_EQ(where.Error.Kind, FluidErrorKind::LinkRefused) << c.Name;
      EXPECT_EQ(where.Error.SystemError, c.Error) << c.Name;
      EXPECT_EQ(where.Error.Path, dir / "plast.bdf") << c.Name;
      // Even a loop, which has no final file, must give some target, since the notice below quotes
      // it.
      EXPECT_FALSE(where.Error.Target.empty()) << c.Name;
      EXPECT_EQ(LinkNotice(dir / "plast.bdf"),
                "Файл " + dir / "plast.bdf" + " — ссылка на " + where.Error.Target +
                    ", запись через неё запрещена: сохранить правки этой таблицы не удастся")
          << c.Name;
    } else {
      EXPECT_FALSE(where.Error) << c.Name << ": " << where.Error.Message();
      EXPECT_EQ(where.Target, c.Target) << c.Name;
      EXPECT_EQ(LinkNotice(dir / "plast.bdf"), "") << c.Name;
    }
    // unlink removes the link and not what it leads to, so c keeps its files and the next case can
    // create the same names again.
    for (const auto &[link, text] : c.Links)
      ::unlink((dir / link).c_str());
  }
}

// The refusal names the file the link leads to, resolved.
TEST(TableLink, RefusalNamesTheFinalTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir / "home");
  WriteBytes(dir / "home/.bashrc", "alias ls='ls -F'\n");
  // The detour through ".." must be gone from the reported target, which is the plain path
  // home/.bashrc under the directory.
  ASSERT_EQ(::symlink("home/../home/.bashrc", (dir / "plast.bdf").c_str()), 0);
  const TableLocation where = LocateTable(dir / "plast.bdf");
  EXPECT_EQ(where.Error.Target, dir / "home/.bashrc");
  Sample sample(1);
  // A backup is asked for, so the listings below also show that the refusal came before any
  // backup, lock or temporary file was left in either directory.
  const SaveResult result =
      SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), true);
  EXPECT_EQ(result.Error.Message(), "Файл " + dir / "plast.bdf" + " — ссылка на " +
                                        dir / "home/.bashrc" +
                                        ", запись через неё запрещена. Файл не изменён.");
  EXPECT_EQ(ReadBytes(dir / "home/.bashrc"), "alias ls='ls -F'\n");
  EXPECT_EQ(ListDirectory(dir.Path()), "home plast.bdf");
  EXPECT_EQ(ListDirectory(dir / "home"), ".bashrc");
}

} // namespace
