/*
 * Derives task ids by hashing a name with libuuid, so nothing is random: the same volume and
 * timestamp give the same id again.
 */
#include "tasks/task_id.h"

#include <uuid/uuid.h>

#include <fmt/format.h>

namespace velmor::tasks {

namespace {

// 6ba7b812-9dad-11d1-80b4-00c04fd430c8
constexpr uuid_t kOidNamespace = {0x6b, 0xa7, 0xb8, 0x12, 0x9d, 0xad, 0x11, 0xd1,
                                  0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

}  // namespace

std::string uuid_v5_oid(const std::string& name) {
  uuid_t ns;
  uuid_copy(ns, kOidNamespace);
  uuid_t out;
  uuid_generate_sha1(out, ns, name.data(), name.size());
  // 36 characters, hyphens included, plus the terminating null that uuid_unparse_lower() writes.
  char text[37];
  uuid_unparse_lower(out, text);
  return text;
}

std::string delete_volume_task_id(const std::string& volume_uuid, const std::string& timestamp) {
  return uuid_v5_oid(fmt::format("delete-volume:{}:{}", volume_uuid, timestamp));
}

}  // namespace velmor::tasks
