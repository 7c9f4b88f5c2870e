/*
 * Builds a volume's identity in steps: the serial text becomes the first part of the signature,
 * and hashing the signature gives the UUID. The file-system name is normalised separately, so
 * callers must pass signature_text the form they want hashed. Any changed byte gives another UUID.
 */
#include "volumes/volume_identity.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <uuid/uuid.h>

#include <limits>

#include <fmt/format.h>

namespace velmor::volumes {

std::string serial_text(std::uint32_t serial) { return fmt::format("windows-serial:{}", serial); }

std::string signature_text(std::uint32_t serial, std::string_view filesystem, std::uint64_t total) {
  return fmt::format("{}|{}|{}", serial_text(serial), filesystem, total);
}

std::string volume_uuid(std::string_view signature) {
  uuid_t ns;
  uuid_parse("d4ff40de-95df-4f2b-baa9-336fefe8ab06", ns);
  uuid_t out;
  uuid_generate_sha1(out, ns, signature.data(), signature.size());
  // 36 characters of UUID text plus the terminating NUL.
  char text[37];
  uuid_unparse_lower(out, text);
  return text;
}

std::string filesystem_name(std::string_view os_text) {
  std::string out;
  const auto len = static_cast<std::int32_t>(os_text.size());
  std::int32_t i = 0;
  while (i < len) {
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(os_text.data(), i, len, c);
    // Malformed UTF-8 decodes to a negative value; treating it as U+FFFD keeps the later property
    // lookups on a valid code point.
    if (c < 0) c = 0xFFFD;
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case 0:
        out += "\\0";
        continue;
      default:
        break;
    }
    const bool mark = (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
    if (mark || !u_isprint(c)) {
      out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    } else if (c == 0xFFFD && os_text.substr(start, i - start) != "\xEF\xBF\xBD") {
      // Malformed bytes are replaced here, while a genuine U+FFFD in the input is copied below.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(os_text.substr(start, i - start));
    }
  }
  std::size_t b = 0;
  std::size_t e = out.size();
  while (b < e && out[b] == '"') ++b;
  while (e > b && out[e - 1] == '"') --e;
  return out.substr(b, e - b);
}

std::int64_t clamp_to_int64(std::uint64_t value) {
  // Larger values would turn negative in the cast.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(value > kMax ? kMax : value);
}

}  // namespace velmor::volumes
