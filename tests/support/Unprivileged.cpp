#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

void AsUnprivilegedUser(const std::function<void()> &body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0 ||
        ::setresuid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0) {
      std::fprintf(stderr, "cannot become user %u: %s\n", UnprivilegedId, std::strerror(errno));
      std::fflush(nullptr);
      ::_exit(2);
    }
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part died, status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed; its failures are above";
}
