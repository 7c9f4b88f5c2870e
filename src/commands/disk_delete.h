// Removing a catalogued file or folder from its disk without ever leaving the
// volume's root: the root must be its own canonical path, opened with no link
// followed; the relative path must be in catalog form, and it is opened
// beneath the root with no link followed (openat2, or a careful openat walk
// where openat2 is unavailable). Runs on the command's thread.
#pragma once

#include <string>

namespace velmor::commands {

// Throws "Path {} is not a catalog path inside the volume" unless rel is
// relative, "/"-separated, without empty, "." or ".." parts and without NUL.
void check_catalog_relative_path(const std::string& rel);

enum class RemoveKind { kFile, kTree };

// Removes root/rel: a file (or a link, itself) for kFile; for kTree a folder
// with everything under it (links removed as links; another file system
// mounted inside is refused), or a link itself. Returns false when nothing
// exists there. A root that is not its own canonical path (a link anywhere
// on it, a ".", ".." or empty part) is refused, and so is a link on the way to
// rel. Other failures throw the
// system's error text; what was removed before stays removed.
bool remove_beneath(const std::string& root, const std::string& rel, RemoveKind kind);

// For tests: use the openat walk even where openat2 exists.
void force_openat_walk_for_testing(bool force);

}  // namespace velmor::commands
