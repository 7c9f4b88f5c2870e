/*
 * Takes a command's arguments out of its invocation and converts them to C++ values. The getters
 * run inside framed, find their value with lookup and convert it through read_value, or
 * read_record for a whole request. A ReadError raised on the way leaves as an ArgumentError naming
 * the key and the command. The first failing getter throws, so the order in which a command asks
 * for its keys decides which error is shown.
 */
#include "commands/call_context.h"

#include <fmt/format.h>

namespace velmor::commands {

// With fileId given as the text "5", delete_file fails with: invalid args `fileId` for command
// `delete_file`: invalid type: string "5", expected i64. Exceptions other than ReadError pass
// through unchanged.
template <typename Fn>
auto CallContext::framed(const char* key, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const ReadError& e) {
    throw ArgumentError(
        fmt::format("invalid args `{}` for command `{}`: {}", key, command(), e.what()));
  }
}

state::AppState& CallContext::state() { return *shared_state(); }

std::shared_ptr<state::AppState> CallContext::shared_state() {
  if (!state_) {
    throw ArgumentError(fmt::format(
        "state not registered for key `state` on command `{}`: the application state must be "
        "registered before this command is used",
        command()));
  }
  return state_;
}

// The pointer refers into the invocation's payload and is valid only as long as that is. A payload
// that is not an object counts as having no keys. An explicit null is returned as found; the opt_
// getters turn it into nullopt themselves.
const Json* CallContext::lookup(const char* key, bool required) {
  // Checked before anything else, so a bytes payload fails even for an optional key.
  if (invocation_.raw_bytes) {
    throw ReadError(
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                    command(), key));
  }
  const Json& payload = invocation_.payload;
  if (payload.is_object()) {
    auto it = payload.find(key);
    if (it != payload.end()) return &*it;
  }
  if (required) throw ReadError(fmt::format("command {} missing required key {}", command(), key));
  return nullptr;
}

std::string CallContext::text(const char* key) {
  return framed(key,
                [&] { return read_value(*lookup(key, true), Kind::kText).get<std::string>(); });
}

std::int64_t CallContext::integer(const char* key) {
  return framed(key,
                [&] { return read_value(*lookup(key, true), Kind::kInteger).get<std::int64_t>(); });
}

bool CallContext::boolean(const char* key) {
  return framed(key, [&] { return read_value(*lookup(key, true), Kind::kBoolean).get<bool>(); });
}

std::optional<std::string> CallContext::opt_text(const char* key) {
  return framed(key, [&]() -> std::optional<std::string> {
    const Json* v = lookup(key, false);
    if (!v || v->is_null()) return std::nullopt;
    return read_value(*v, Kind::kText).get<std::string>();
  });
}

std::optional<bool> CallContext::opt_bool(const char* key) {
  return framed(key, [&]() -> std::optional<bool> {
    const Json* v = lookup(key, false);
    if (!v || v->is_null()) return std::nullopt;
    return read_value(*v, Kind::kBoolean).get<bool>();
  });
}

std::optional<std::uint32_t> CallContext::opt_u32(const char* key) {
  return framed(key, [&]() -> std::optional<std::uint32_t> {
    const Json* v = lookup(key, false);
    if (!v || v->is_null()) return std::nullopt;
    // The cast loses nothing, since read_value has already refused anything above 4294967295.
    return static_cast<std::uint32_t>(read_value(*v, Kind::kU32).get<std::uint64_t>());
  });
}

RecordValues CallContext::request(const RecordShape& shape) {
  return framed("request", [&] { return read_record(*lookup("request", true), shape); });
}

}  // namespace velmor::commands
