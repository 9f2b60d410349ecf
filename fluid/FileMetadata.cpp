#include "FileMetadata.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"

namespace {

// Copies every attribute but those that /etc/xattr.conf marks to skip; the
// library's default check would skip the access control list too.
int CopyUnlessSkipped(const char *name, struct error_context *context) {
  return attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

// The groups of a user, or nothing when the user is unknown here.
std::optional<std::vector<gid_t>> GroupsOf(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{}, *found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  std::vector<gid_t> groups(64);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return groups;
    }
    if (count <= static_cast<int>(groups.size()))
      return std::nullopt;
    groups.resize(static_cast<std::size_t>(count));
  }
}

unsigned PermsOf(acl_entry_t entry) {
  acl_permset_t set;
  if (::acl_get_permset(entry, &set) != 0)
    return 0;
  return (::acl_get_perm(set, ACL_READ) == 1 ? 4u : 0u) |
         (::acl_get_perm(set, ACL_WRITE) == 1 ? 2u : 0u) |
         (::acl_get_perm(set, ACL_EXECUTE) == 1 ? 1u : 0u);
}

int SetPerms(acl_entry_t entry, unsigned perms) {
  acl_permset_t set;
  if (::acl_get_permset(entry, &set) != 0 || ::acl_clear_perms(set) != 0)
    return -1;
  if (((perms & 4u) != 0 && ::acl_add_perm(set, ACL_READ) != 0) ||
      ((perms & 2u) != 0 && ::acl_add_perm(set, ACL_WRITE) != 0) ||
      ((perms & 1u) != 0 && ::acl_add_perm(set, ACL_EXECUTE) != 0))
    return -1;
  return ::acl_set_permset(entry, set);
}

// Where the saver became the owner, gives the old owner an entry with the
// old owner's bits, unless the new file's group or others give them anyway.
// Where the old owner's groups are not known, only others count. Returns
// errno, or 0.
int KeepOldOwnerAccess(int fd, const struct stat &old) {
  const unsigned needed = (old.st_mode >> 6) & 7u;
  if (needed == 0)
    return 0;
  acl_t acl = ::acl_get_fd(fd);
  if (acl == nullptr)
    return errno;
  const std::optional<std::vector<gid_t>> groups = GroupsOf(old.st_uid);
  const auto member = [&](gid_t gid) {
    return groups && std::find(groups->begin(), groups->end(), gid) != groups->end();
  };
  struct stat now;
  if (::fstat(fd, &now) != 0) {
    const int error = errno;
    ::acl_free(acl);
    return error;
  }
  acl_entry_t entry, user = nullptr, mask = nullptr;
  unsigned groupPerms = 0, maskPerms = 7, otherPerms = 0;
  bool inGroup = false;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (::acl_get_tag_type(entry, &tag) != 0)
      continue;
    if (tag == ACL_USER || tag == ACL_GROUP) {
      void *qualifier = ::acl_get_qualifier(entry);
      if (qualifier == nullptr)
        continue;
      const unsigned id = tag == ACL_USER ? *static_cast<uid_t *>(qualifier)
                                          : *static_cast<gid_t *>(qualifier);
      ::acl_free(qualifier);
      if (tag == ACL_USER && id == old.st_uid)
        user = entry;
      else if (tag == ACL_GROUP && member(id))
        inGroup = true, groupPerms |= PermsOf(entry);
    } else if (tag == ACL_GROUP_OBJ && member(now.st_gid)) {
      inGroup = true;
      groupPerms |= PermsOf(entry);
    } else if (tag == ACL_MASK) {
      mask = entry;
      maskPerms = PermsOf(entry);
    } else if (tag == ACL_OTHER) {
      otherPerms = PermsOf(entry);
    }
  }
  // The kernel's order: a user's own entry, else the groups, else others.
  const unsigned has = user != nullptr ? PermsOf(user) & maskPerms
                       : inGroup      ? groupPerms & maskPerms
                                      : otherPerms;
  int error = 0;
  if ((has & needed) != needed) {
    const unsigned kept = user != nullptr ? PermsOf(user) | needed : needed;
    if (user == nullptr && (::acl_create_entry(&acl, &user) != 0 ||
                            ::acl_set_tag_type(user, ACL_USER) != 0 ||
                            ::acl_set_qualifier(user, &old.st_uid) != 0))
      error = errno;
    if (error == 0 && SetPerms(user, kept) != 0)
      error = errno;
    // The mask limits the new entry: widened by its bits alone.
    if (error == 0 && mask != nullptr && SetPerms(mask, maskPerms | needed) != 0)
      error = errno;
    if (error == 0 && mask == nullptr && ::acl_calc_mask(&acl) != 0)
      error = errno;
    if (error == 0 && ::acl_set_fd(fd, acl) != 0)
      error = errno;
  }
  ::acl_free(acl);
  return error;
}

// Copies the access control list of the file at oldPath (open as oldFd, or
// -1 where the saver may not read it: the list is read by name then, which
// needs no read permission). Returns errno, or 0.
int CopyAcl(int fd, const char *oldPath, int oldFd) {
  if (const int fault = InjectedFileFault(FileStep::Acl))
    return fault;
  if (oldFd >= 0)
    return ::perm_copy_fd(oldPath, oldFd, "", fd, nullptr) == 0 ? 0 : errno != 0 ? errno : EIO;
  acl_t acl = ::acl_get_file(oldPath, ACL_TYPE_ACCESS);
  if (acl == nullptr)
    return errno == ENOTSUP ? 0 : errno;
  int error = ::acl_set_fd(fd, acl) == 0 ? 0 : errno;
  mode_t equivalent = 0;
  if (error == ENOTSUP && ::acl_equiv_mode(acl, &equivalent) == 0)
    error = 0; // nothing but the permission bits, which the file has
  ::acl_free(acl);
  return error;
}

// Where the list could not be kept, none of it stays (the attributes may
// have brought part of it), and its group entry, not its mask, gives the
// group's bits, so that losing the list never widens what the group may.
void NarrowGroupBits(int fd, const char *oldPath, mode_t mode) {
  acl_t acl = ::acl_get_file(oldPath, ACL_TYPE_ACCESS);
  if (acl == nullptr)
    return;
  acl_entry_t entry;
  unsigned group = (mode >> 3) & 7u, mask = 7u;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (::acl_get_tag_type(entry, &tag) != 0)
      continue;
    if (tag == ACL_GROUP_OBJ)
      group = PermsOf(entry);
    else if (tag == ACL_MASK)
      mask = PermsOf(entry);
  }
  ::acl_free(acl);
  const mode_t narrowed =
      (mode & ~static_cast<mode_t>(070)) | static_cast<mode_t>((group & mask) << 3);
  if (acl_t minimal = ::acl_from_mode(narrowed)) {
    ::acl_set_fd(fd, minimal); // where the file system takes no list, the bits below do
    ::acl_free(minimal);
  }
  ::fchmod(fd, narrowed);
}

} // namespace

int KeepMetadata(int fd, const struct stat &old, const char *oldPath, MetadataLoss &loss) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (errno != EPERM)
      return errno;
    // Not the owner: a member of the file's group may still give it that.
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
      return errno;
  }
  // On the file itself, so that the umask cannot strip a bit.
  const mode_t mode = old.st_mode & 07777;
  if (::fchmod(fd, mode) != 0)
    return errno;
  const int oldFd = ::open(oldPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Attributes first, so that the access control list has the last word;
  // those the saver may not read or set are left out.
  if (oldFd >= 0)
    ::attr_copy_fd(oldPath, oldFd, "", fd, CopyUnlessSkipped, nullptr);
  loss.AclError = CopyAcl(fd, oldPath, oldFd);
  if (oldFd >= 0)
    ::close(oldFd);
  if (loss.AclError != 0)
    NarrowGroupBits(fd, oldPath, mode);
  struct stat now;
  if (::fstat(fd, &now) != 0)
    return errno;
  loss.GroupChanged = now.st_gid != old.st_gid;
  if (now.st_uid != old.st_uid) {
    const int error = KeepOldOwnerAccess(fd, old);
    if (loss.AclError == 0)
      loss.AclError = error;
  }
  return 0;
}
