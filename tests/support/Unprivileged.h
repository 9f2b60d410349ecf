// Runs part of a test as a user without privileges, so that permission bits
// count also when the tests run as root.
#pragma once

#include <functional>
#include <vector>

// The user and group that the part runs as under root: "nobody".
inline constexpr unsigned UnprivilegedId = 65534;

// Runs body in a child process switched to UnprivilegedId when the tests run
// as root, or here as the user itself otherwise. A failure in the child fails
// the calling test. Scratch files belong in the temporary directory, which
// the child can reach where the build tree may not be.
void AsUnprivilegedUser(const std::function<void()> &body);

// Tells whether the tests run as root, which alone can act as other users.
bool RunsAsRoot();

// Runs body in a child process as user uid with group gid and the
// supplementary groups; only root may, so call it only where RunsAsRoot.
// The ids need no entry in /etc/passwd. A failure in the child fails the
// calling test.
void AsUser(unsigned uid, unsigned gid, const std::vector<unsigned> &groups,
            const std::function<void()> &body);
