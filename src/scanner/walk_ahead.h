// The tree walk of tree_walk.h run on a thread of its own, a bounded number
// of entries ahead of its visitor, so that reading the tree overlaps writing
// the catalog. The visitor is called on the calling thread, in walk order.
#pragma once

#include <string>

#include "scanner/path_rules.h"
#include "scanner/tree_walk.h"

namespace velmor::scanner {

// As walk_tree. An exception from the visitor stops the walking thread and
// passes through; one from the walk passes through after the entries walked
// before it were visited.
void walk_tree_ahead(const std::string& root_path, const std::string& root_name,
                     const ExclusionRules& rules, WalkVisitor& visitor);

}  // namespace velmor::scanner
