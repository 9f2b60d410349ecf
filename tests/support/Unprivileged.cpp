/*
 * Forks a child that becomes the given user, runs a test body there and reports pass or fail
 * through its exit status, because gtest failures recorded in the child's memory do not reach the
 * parent. AsUnprivilegedUser takes this way only under root and otherwise runs the body in place.
 */
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

bool RunsAsRoot() { return ::geteuid() == 0; }

void AsUser(unsigned uid, unsigned gid, const std::vector<unsigned> &groups,
            const std::function<void()> &body) {
  ASSERT_TRUE(RunsAsRoot()) << "only root may act as another user";
  // Output still buffered at the fork would be printed twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    const std::vector<gid_t> list(groups.begin(), groups.end());
    // The user id changes last: without root the two group calls would be refused.
    if (::setgroups(list.size(), list.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      std::fprintf(stderr, "cannot become user %u: %s\n", uid, std::strerror(errno));
      std::fflush(nullptr);
      ::_exit(2);
    }
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the part as user " << uid << " died, status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the part as user " << uid
                                    << " failed; its failures are above";
}

void AsUnprivilegedUser(const std::function<void()> &body) {
  if (!RunsAsRoot()) {
    body();
    return;
  }
  AsUser(UnprivilegedId, UnprivilegedId, {}, body);
}
