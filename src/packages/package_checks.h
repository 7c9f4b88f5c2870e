// The import's checks of what a package holds, made before anything is
// written: volume roots and mount points absolute and normalised, each root
// under its mount point, every relative path in catalog form, named once and
// agreeing with its entry's name, folder or parent and depth, no negative
// count or size, no scan position past the bundle's scans. Pure; any thread.
#pragma once

#include <string_view>

#include "packages/package_records.h"

namespace velmor::packages {

// Throws "Invalid .velmor file {path}: {what}" for the first fault found; the
// path is the argument as the caller passed it.
void check_package_contents(const IndexPackage& package, std::string_view path_argument);

}  // namespace velmor::packages
