/*
 * Builds errors that wrap a cause and joins their messages from the outermost inwards.
 */
#include "util/error.h"

namespace velmor {

Error::Error(std::string message, const std::exception& cause) : message_(std::move(message)) {
  // Copying an Error keeps its own causes; other exceptions leave only their what() text.
  if (auto* err = dynamic_cast<const Error*>(&cause)) {
    cause_ = std::make_shared<const Error>(*err);
  } else {
    cause_ = std::make_shared<const Error>(cause.what());
  }
}

std::string Error::full_chain() const {
  std::string out = message_;
  for (const Error* c = cause(); c != nullptr; c = c->cause()) {
    out += ": ";
    out += c->message();
  }
  return out;
}

}  // namespace velmor
