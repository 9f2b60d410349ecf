// What a new file takes over from the file it replaces: owner, group,
// permissions, access control list and extended attributes, as far as the
// saving user may set them, and never so that the old owner loses access.
#pragma once

#include <sys/types.h>

struct stat;

// Tells what a new file could not keep of the old one.
struct MetadataLoss {
  bool GroupChanged = false; // the new file has the saver's group
  int AclError = 0;          // errno of an access control list that was lost
};

// Gives the new file fd the metadata of the old one, at oldPath with the
// status old. The owner and group where the process may,
// else the group alone, else neither; the permission bits whatever the
// umask; the extended attributes but those /etc/xattr.conf skips, silently
// leaving out those the saver may not set; the access control list; and,
// where the saver becomes the owner, an entry for the old owner who would
// otherwise lose access. Returns the errno that must stop the save, or 0.
int KeepMetadata(int fd, const struct stat &old, const char *oldPath, MetadataLoss &loss);
