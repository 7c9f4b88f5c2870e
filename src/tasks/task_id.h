// Ids of background tasks: name-based UUIDs (version 5, SHA-1) in the OID
// name space, written lower-case with hyphens. Pure; any thread.
#pragma once

#include <string>

namespace velmor::tasks {

// The version-5 UUID of `name` (its UTF-8 bytes) in the OID name space.
std::string uuid_v5_oid(const std::string& name);

// The id of a deletion task: the UUID of "delete-volume:{uuid}:{timestamp}".
std::string delete_volume_task_id(const std::string& volume_uuid, const std::string& timestamp);

}  // namespace velmor::tasks
