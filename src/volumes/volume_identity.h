// The identity of a volume: the serial text, the signature text built from
// serial, file-system name and total size, and the name-based UUID derived from
// it. The namespace and the three parts are part of the catalog's data format:
// volumes catalogued elsewhere match only if derived exactly this way.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::volumes {

// "windows-serial:{serial}" with the serial in decimal.
std::string serial_text(std::uint32_t serial);

// "{serial text}|{filesystem}|{total}" with the unclamped total.
std::string signature_text(std::uint32_t serial, std::string_view filesystem, std::uint64_t total);

// Lower-case hyphenated UUID version 5 of the UTF-8 bytes of `signature` in
// the volume namespace d4ff40de-95df-4f2b-baa9-336fefe8ab06.
std::string volume_uuid(std::string_view signature);

// The file-system text of a disk: the name with backslash, quote, tab, CR, LF
// and NUL escaped and other non-printable characters and combining marks as
// \u{hex}; leading and trailing quotes removed. Plain names come out unchanged.
std::string filesystem_name(std::string_view os_text);

// A byte count as the catalog's signed column holds it.
std::int64_t clamp_to_int64(std::uint64_t value);

}  // namespace velmor::volumes
