/*
 * Keeps the JSON text settings in one place, which Answer::text shares.
 */
#include "commands/json_out.h"

#include "commands/invocation.h"

namespace velmor::commands {

std::string dump_compact(const OutJson& value) {
  // An indent of -1 gives a single line, and false leaves non-ASCII characters unescaped.
  return value.dump(-1, ' ', false, OutJson::error_handler_t::replace);
}

std::string Answer::text() const { return dump_compact(value); }

}  // namespace velmor::commands
