// A portable path grammar for comparing paths with mount points and moving
// root paths between mount points. It reads the POSIX paths of this machine
// ("/" the only separator) and the Windows paths that arrive in index packages
// (drive letters, \\?\ and \\server\share prefixes; "\" and "/" separate,
// only "\" after \\?\). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::volumes {

// The name components of `path` below `mount_point`, in order (empty when the
// path is the mount point itself), or absent when the mount point does not lie
// over the path. Names compare byte for byte; a drive letter compares without
// case and E: equals \\?\E:.
std::optional<std::vector<std::string>> strip_mount_prefix(std::string_view path,
                                                           std::string_view mount_point);

// `mount` with `rest` appended, separated by the mount's own separator ("/"
// for a POSIX mount, "\" for a Windows one) unless it already ends in one;
// `mount` itself when `rest` is empty.
std::string join_under_mount(std::string_view mount, const std::vector<std::string>& rest);

// True for an absolute path in its plain form: POSIX from "/", or Windows from
// a drive, \\?\ or share root; no ".", ".." or empty part (one separator may
// end it, as Windows mount points do) and no NUL.
bool is_normalized_absolute_path(std::string_view path);

// True for a path as the catalog stores it below a volume's root: relative,
// "/"-separated, no empty, "." or ".." part, no NUL.
bool is_catalog_relative_path(std::string_view path);

// The name components of `path` in order; prefixes, the root separator, "."
// and ".." are left out.
std::vector<std::string> path_name_components(std::string_view path);

// `root_path` moved from `old_mount` to `new_mount`: below the old mount point;
// else after a component equal (ASCII case folded) to the old mount point's
// last name; else below a leading "Volumes/<name>"; else unchanged. A moved
// root keeps no "." or "..": they are resolved, never above the new mount.
std::string rebase_root_path(std::string_view root_path, std::string_view old_mount,
                             std::string_view new_mount);

}  // namespace velmor::volumes
