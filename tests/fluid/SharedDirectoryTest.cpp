// A table in a directory that a team shares: saves by other members keep
// the group, the mode, the access control list and the extended attributes,
// nobody loses access, and a link planted by another user is never written
// through. Each case runs as users without privileges, set up by root.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileFaults.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

// The team: the table's owner, another member who saves it, a third user
// with an entry of its own, and a stranger; none needs an entry in
// /etc/passwd, so none of their groups is known to the system.
constexpr unsigned Owner = 2001, Member = 2002, Third = 2003, Stranger = 2004, Team = 2100;

class SharedDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    if (!RunsAsRoot())
      GTEST_SKIP() << "needs users of its own: runs as root";
    // The team's directory: its group's, writable by the group.
    ASSERT_EQ(::chown(dir.Path().c_str(), 0, Team), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0775), 0);
  }

  // Makes the table: bytes, owner, group and mode.
  void MakeTable(const std::string &bytes, unsigned uid, unsigned gid, mode_t mode) {
    WriteBytes(Path(), bytes);
    ASSERT_EQ(::chown(Path().c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
  }

  std::string Path() const { return dir / "plast.bdf"; }

  TempDir dir;
};

// Runs a shell command; fails the test when it fails.
void Shell(const std::string &command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Returns the access control list as getfacl prints it, numbers for names.
std::string Acl(const std::string &path) {
  std::string out;
  FILE *pipe = ::popen(("getfacl --numeric --omit-header --absolute-names " + path).c_str(), "r");
  if (pipe == nullptr)
    return "getfacl failed";
  std::array<char, 256> chunk;
  while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
    out += chunk.data();
  ::pclose(pipe);
  return out;
}

// Tells whether the user (with the given groups) may open the file so.
bool Opens(unsigned uid, std::vector<gid_t> groups, const std::string &path, int flags) {
  const pid_t child = ::fork();
  if (child == 0) {
    const gid_t gid = groups.empty() ? uid : groups.front();
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      ::_exit(2);
    ::_exit(::open(path.c_str(), flags | O_CLOEXEC) >= 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

SaveResult SaveAs(unsigned uid, const std::vector<unsigned> &groups, const std::string &path,
                  bool keepBackup = false) {
  // The outcome crosses from the child in a pipe: kind, system error, notices.
  int pipefd[2];
  if (::pipe(pipefd) != 0)
    return {};
  // The saver's own group first, the team's among the others, as at a login.
  AsUser(uid, uid, groups, [&] {
    ::close(pipefd[0]);
    ScopedStateHome state; // for a rewrite in place
    FluidTable loaded = EmptyTable();
    FileStamp stamp;
    LoadFluidFile(loaded, path.c_str(), &stamp);
    const Sample sample(1);
    SaveOptions options;
    options.Expected = &stamp;
    const SaveResult result =
        SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup, options);
    int outcome[4] = {static_cast<int>(result.Error.Kind), result.Error.SystemError,
                      result.Notices.size() > 0 ? static_cast<int>(result.Notices[0].Kind) : 0,
                      result.Notices.size() > 0 ? result.Notices[0].SystemError : 0};
    ASSERT_EQ(::write(pipefd[1], outcome, sizeof outcome), static_cast<ssize_t>(sizeof outcome));
  });
  ::close(pipefd[1]);
  int outcome[4] = {-1, 0, 0, 0};
  const bool got = ::read(pipefd[0], outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
  ::close(pipefd[0]);
  SaveResult result;
  if (!got) {
    result.Error.Kind = FluidErrorKind::WriteFailed; // the child said nothing
    return result;
  }
  result.Error = SystemFailure(static_cast<FluidErrorKind>(outcome[0]), path, outcome[1]);
  if (outcome[2] != 0)
    result.Notices.push_back(
        SystemFailure(static_cast<FluidErrorKind>(outcome[2]), path, outcome[3]));
  return result;
}

struct stat StatOf(const std::string &path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The common shared case: a table of its owner and the team's group, mode 0660,
// an entry for a third user and an attribute, saved by another member.
TEST_F(SharedDirectory, MemberSaveKeepsGroupModeAclAndAttributes) {
  MakeTable(GoodFile(2), Owner, Team, 0660);
  Shell("setfacl -m u:" + std::to_string(Third) + ":rw " + Path());
  Shell("setfattr -n user.field -v west " + Path());
  Shell("setfattr -n user.Beagle.index -v stale " + Path()); // xattr.conf: skip
  Shell("setfattr -n trusted.mark -v root " + Path());       // the saver may not set it

  const SaveResult result = SaveAs(Member, {Team}, Path());
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_TRUE(result.Notices.empty()) << result.Notices[0].Message();
  EXPECT_EQ(ReadBytes(Path()), WorkedExampleLine);

  const struct stat st = StatOf(Path());
  EXPECT_EQ(st.st_uid, Member) << "the rename makes the saver the owner";
  EXPECT_EQ(st.st_gid, Team);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  // The old owner, whose groups are not known here, keeps access by an entry.
  EXPECT_EQ(Acl(Path()), "user::rw-\nuser:2001:rw-\nuser:2003:rw-\ngroup::rw-\nmask::rw-\n"
                         "other::---\n\n");
  char value[16] = {};
  EXPECT_EQ(::getxattr(Path().c_str(), "user.field", value, sizeof value), 4);
  EXPECT_STREQ(value, "west");
  EXPECT_LT(::getxattr(Path().c_str(), "user.Beagle.index", value, sizeof value), 0);
  EXPECT_LT(::getxattr(Path().c_str(), "trusted.mark", value, sizeof value), 0)
      << "left out, silently";

  // Everyone keeps the access they had; the directory lets anyone look.
  for (unsigned uid : {Owner, Member, Third})
    EXPECT_TRUE(Opens(uid, {}, Path(), O_RDWR)) << uid;
  EXPECT_TRUE(Opens(Stranger, {Team}, Path(), O_RDWR)) << "any member of the team";
  EXPECT_FALSE(Opens(Stranger, {}, Path(), O_RDONLY)) << "and nobody else";
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// Root's save keeps every attribute, trusted ones too.
TEST_F(SharedDirectory, RootSaveKeepsTrustedAttributes) {
  MakeTable(GoodFile(2), Owner, Team, 0640);
  Shell("setfattr -n trusted.mark -v root " + Path());
  Sample sample(1);
  const SaveResult result = SaveFluidFile(sample.Table, sample.Texts, Path().c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  char value[16] = {};
  EXPECT_EQ(::getxattr(Path().c_str(), "trusted.mark", value, sizeof value), 4);
  EXPECT_EQ(StatOf(Path()).st_uid, Owner);
  EXPECT_EQ(Acl(Path()), "user::rw-\ngroup::r--\nother::---\n\n");
}

// Who ends up with which group, and when the old owner gets an entry.
TEST_F(SharedDirectory, GroupAndTheOldOwnersAccess) {
  struct Case {
    const char *Name;
    unsigned Uid, Gid;
    mode_t Mode;
    std::string SetAcl;     // setfacl's -m argument, or none
    unsigned Saver;
    std::vector<unsigned> Groups;
    unsigned GroupAfter;
    std::string AclAfter;
    bool GroupNotice;
    mode_t Directory = 0777; // anyone may make files in it
  } cases[] = {
      {"a stranger saves a table all may write: the group becomes the saver's", Owner, Team,
       0666, "", Stranger, {}, Stranger, "user::rw-\ngroup::rw-\nother::rw-\n\n", true},
      {"the old owner is in the group by the system's files: no entry", UnprivilegedId,
       UnprivilegedId, 0660, "", Member, {UnprivilegedId}, UnprivilegedId,
       "user::rw-\ngroup::rw-\nother::---\n\n", false},
      {"the saver's own entry: the old owner would lose access", Owner, Team, 0600,
       "u:2002:rw", Member, {Team}, Team,
       "user::rw-\nuser:2001:rw-\nuser:2002:rw-\ngroup::---\nmask::rw-\nother::---\n\n", false},
      {"the group gives less than the owner had", UnprivilegedId, UnprivilegedId, 0640, "u:2002:rw",
       Member, {UnprivilegedId}, UnprivilegedId,
       "user::rw-\nuser:2002:rw-\nuser:65534:rw-\ngroup::r--\nmask::rw-\nother::---\n\n", false},
      {"a stranger who may not make files there rewrites it in place: nothing changes", Owner,
       Team, 0666, "u:2003:r", Stranger, {}, Team,
       "user::rw-\nuser:2003:r--\ngroup::rw-\nmask::rw-\nother::rw-\n\n", false, 0775},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(::chmod(dir.Path().c_str(), c.Directory), 0);
    MakeTable(GoodFile(2), c.Uid, c.Gid, c.Mode);
    if (!c.SetAcl.empty())
      Shell("setfacl -m " + c.SetAcl + " " + Path());
    const SaveResult result = SaveAs(c.Saver, c.Groups, Path());
    ASSERT_FALSE(result.Error) << c.Name << ": " << result.Error.Message();
    EXPECT_EQ(ReadBytes(Path()), WorkedExampleLine) << c.Name;
    const struct stat st = StatOf(Path());
    EXPECT_EQ(st.st_uid, c.Directory == 0777 ? c.Saver : c.Uid) << c.Name;
    EXPECT_EQ(st.st_gid, c.GroupAfter) << c.Name;
    EXPECT_EQ(Acl(Path()), c.AclAfter) << c.Name;
    EXPECT_TRUE(Opens(c.Uid, {c.Gid == UnprivilegedId ? UnprivilegedId : c.Uid}, Path(), O_RDONLY))
        << c.Name << ": the old owner can still read it";
    ASSERT_EQ(result.Notices.size(), c.GroupNotice ? 1u : 0u) << c.Name;
    if (c.GroupNotice) {
      EXPECT_EQ(result.Notices[0].Kind, FluidErrorKind::GroupChanged);
      EXPECT_EQ(result.Notices[0].Message(),
                "Файл " + Path() +
                    " записан, но его группа теперь ваша: прежнюю группу файла вам назначать "
                    "нельзя");
    }
    ::unlink(Path().c_str());
  }
}

// A list that cannot be kept is told, and its loss widens no one's access:
// the group's bits come from its entry, not from the mask.
TEST_F(SharedDirectory, LostAclIsToldAndWidensNothing) {
  MakeTable(GoodFile(2), Owner, Team, 0640);
  Shell("setfacl -m u:" + std::to_string(Third) + ":rw " + Path());
  ASSERT_EQ(StatOf(Path()).st_mode & 07777, 0660u) << "the mask shows as the group's bits";
  Sample sample(1);
  SaveResult result;
  {
    Fault fault(FileStep::Acl, 1, EOPNOTSUPP);
    result = SaveFluidFile(sample.Table, sample.Texts, Path().c_str(), false);
  }
  ASSERT_FALSE(result.Error) << result.Error.Message();
  ASSERT_EQ(result.Notices.size(), 1u);
  EXPECT_EQ(result.Notices[0].Message(),
            "Файл " + Path() +
                " записан, но его список прав доступа (ACL) не сохранён: файловая система не "
                "поддерживает эту операцию");
  EXPECT_EQ(StatOf(Path()).st_mode & 07777, 0640u);
  EXPECT_EQ(Acl(Path()), "user::rw-\ngroup::r--\nother::---\n\n");
}

// The first attack: another member replaces plast.bdf with a link to
// the owner's own file before the owner opens the table. Nothing is written
// through it, and no backup of the private file lands in the shared place.
TEST_F(SharedDirectory, LinkPlantedBeforeTheTableIsOpenedIsRefused) {
  TempDir home;
  ASSERT_EQ(::chown(home.Path().c_str(), Owner, Owner), 0);
  const std::string bashrc = home / ".bashrc";
  WriteBytes(bashrc, "alias ls='ls --color'\n");
  ASSERT_EQ(::chown(bashrc.c_str(), Owner, Owner), 0);
  ASSERT_EQ(::chmod(bashrc.c_str(), 0600), 0);
  AsUser(Member, Member, {Team}, [&] {
    ASSERT_EQ(::symlink(bashrc.c_str(), Path().c_str()), 0);
  });
  // The load stopped early, so a backup is owed: it must not be made either.
  const SaveResult result = SaveAs(Owner, {Team}, Path(), true);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::LinkRefused);
  EXPECT_EQ(ReadBytes(bashrc), "alias ls='ls --color'\n");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  EXPECT_EQ(ListDirectory(home.Path()), ".bashrc");
  FluidError told = result.Error;
  told.Target = bashrc;
  EXPECT_EQ(told.Message(), "Файл " + Path() + " — ссылка на " + bashrc +
                                ", запись через неё запрещена. Файл не изменён.");
}

// The second attack: the link is planted after the owner read the table.
// The save refuses it before any question, so no answer can let it through.
TEST_F(SharedDirectory, LinkPlantedAfterTheTableWasReadIsRefused) {
  TempDir home;
  const std::string bashrc = home / ".bashrc";
  WriteBytes(bashrc, "alias ls='ls --color'\n");
  ASSERT_EQ(::chown(bashrc.c_str(), Owner, Owner), 0);
  MakeTable(GoodFile(2), Owner, Team, 0660);
  int loaded[2], planted[2];
  ASSERT_EQ(::pipe(loaded), 0);
  ASSERT_EQ(::pipe(planted), 0);
  const pid_t owner = ::fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    // The owner opens the table, and saves once the link is there.
    const gid_t team = Team;
    if (::setgroups(1, &team) != 0 || ::setresgid(Owner, Owner, Owner) != 0 ||
        ::setresuid(Owner, Owner, Owner) != 0)
      ::_exit(2);
    FluidTable table = EmptyTable();
    FileStamp stamp;
    char byte = 'l';
    if (LoadFluidFile(table, Path().c_str(), &stamp) || ::write(loaded[1], &byte, 1) != 1 ||
        ::read(planted[0], &byte, 1) != 1)
      ::_exit(2);
    const Sample sample(1);
    int refused = 0;
    for (const FileStamp *expected : {static_cast<const FileStamp *>(&stamp),
                                      static_cast<const FileStamp *>(nullptr)}) {
      SaveOptions options;
      options.Expected = expected; // null: as after an ОК to a question
      const SaveResult result =
          SaveFluidFile(sample.Table, sample.Texts, Path().c_str(), false, options);
      refused += result.Error.Kind == FluidErrorKind::LinkRefused ? 1 : 0;
    }
    ::_exit(refused == 2 ? 0 : 1);
  }
  char byte;
  ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
  AsUser(Member, Member, {Team}, [&] { // another member swaps the table for a link
    ASSERT_EQ(::unlink(Path().c_str()), 0);
    ASSERT_EQ(::symlink(bashrc.c_str(), Path().c_str()), 0);
  });
  ASSERT_EQ(::write(planted[1], "p", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(owner, &status, 0), owner);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "both saves, asked or not, must be refused; status " << status;
  for (int fd : {loaded[0], loaded[1], planted[0], planted[1]})
    ::close(fd);
  EXPECT_EQ(ReadBytes(bashrc), "alias ls='ls --color'\n");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// The rule of protected_symlinks, whatever the system's setting: a link is
// followed when its target is named plast.bdf and the link is the saver's
// or the directory owner's.
TEST_F(SharedDirectory, LinksAreFollowedOnlyUnderTheRule) {
  struct Case {
    const char *Name;
    unsigned LinkOwner;
    std::string TargetName; // in the other directory
    bool Relative;
    bool Followed;
  } cases[] = {
      {"the saver's link to a plast.bdf", Member, "plast.bdf", false, true},
      {"the saver's relative link", Member, "plast.bdf", true, true},
      {"the directory owner's link", 0, "plast.bdf", false, true},
      {"another member's link", Third, "plast.bdf", false, false},
      {"the saver's link to a file of another name", Member, "notes.txt", false, false},
      {"the saver's link to a name that only ends like it", Member, "old-plast.bdf", false, false},
  };
  for (const Case &c : cases) {
    TempDir other;
    ASSERT_EQ(::chmod(other.Path().c_str(), 0777), 0);
    const std::string target = other / c.TargetName;
    WriteBytes(target, GoodFile(2));
    ASSERT_EQ(::chown(target.c_str(), Member, Team), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
    const std::string text =
        c.Relative ? std::filesystem::relative(target, dir.Path()).string() : target;
    ASSERT_EQ(::symlink(text.c_str(), Path().c_str()), 0) << c.Name;
    ASSERT_EQ(::lchown(Path().c_str(), c.LinkOwner, Team), 0) << c.Name;
    const SaveResult result = SaveAs(Member, {Team}, Path(), true);
    if (c.Followed) {
      ASSERT_FALSE(result.Error) << c.Name << ": " << result.Error.Message();
      EXPECT_EQ(ReadBytes(target), WorkedExampleLine) << c.Name;
      EXPECT_EQ(ReadBytes(target + ".bak"), GoodFile(2)) << c.Name << ": the backup beside it";
      EXPECT_EQ(ListDirectory(other.Path()), c.TargetName + " " + c.TargetName + ".bak");
    } else {
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::LinkRefused) << c.Name;
      EXPECT_EQ(ReadBytes(target), GoodFile(2)) << c.Name;
      EXPECT_EQ(ListDirectory(other.Path()), c.TargetName) << c.Name;
    }
    struct stat st;
    ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name << ": nothing beside the link";
    ::unlink(Path().c_str());
  }
}

} // namespace
