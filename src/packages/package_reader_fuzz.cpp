// libFuzzer target: any bytes either fail to read as a package with
// velmor::Error, or read into a package that writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/package_reader.h"
#include "packages/package_writer.h"
#include "util/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor::packages;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IndexPackage package;
  try {
    package = deserialize_index_package(bytes);
  } catch (const velmor::Error&) {
    return 0;
  }
  // What was read must write and read back to the same records and text.
  const std::string text = serialize_index_package(package);
  const IndexPackage again = deserialize_index_package(text);
  if (!(again == package) || serialize_index_package(again) != text) std::abort();
  return 0;
}
