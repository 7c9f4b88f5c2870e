// The Linux tree walk of a scan: directory fds, getdents64 and one
// statx(AT_SYMLINK_NOFOLLOW) per entry, depth first in pre-order, pruning
// excluded entries before they are looked at. Runs on the calling thread;
// the visitor's exceptions end the walk and pass through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scanner/path_rules.h"

namespace velmor::scanner {

enum class EntryKind { kFolder, kFile, kLink };

// One classified entry, valid for the duration of the visit.
struct WalkEntry {
  EntryKind kind;
  const std::string& relative_path;  // "." for the root
  const std::string& name;
  int depth;                                // 0 for the root
  std::uint64_t size;                       // as reported; 0 for folders
  std::optional<std::int64_t> modified_at;  // Unix seconds; absent when negative
  std::optional<std::int64_t> created_at;   // birth time when the file system has one
};

class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  virtual void visit(const WalkEntry& entry) = 0;
};

// Walks root_path (followed when it is a link); the root is visited first as
// relative path "." with root_name. Links and directories that are mount
// roots are visited as kLink and not entered. Unreadable folders and entries
// are skipped: silently for permission errors, otherwise with a line on
// standard error.
void walk_tree(const std::string& root_path, const std::string& root_name,
               const ExclusionRules& rules, WalkVisitor& visitor);

}  // namespace velmor::scanner
