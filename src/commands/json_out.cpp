#include "commands/json_out.h"

namespace velmor::commands {

std::string dump_compact(const OutJson& value) {
  return value.dump(-1, ' ', false, OutJson::error_handler_t::replace);
}

std::string error_text(const std::string& message) { return dump_compact(OutJson(message)); }

}  // namespace velmor::commands
