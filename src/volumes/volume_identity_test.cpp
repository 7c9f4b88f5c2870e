/*
 * Pins the derived texts and the UUID to literal values, so a change to the namespace, separators
 * or field order fails here instead of silently giving known volumes new identities.
 */
#include "volumes/volume_identity.h"

#include <gtest/gtest.h>

namespace velmor::volumes {
namespace {

TEST(VolumeIdentity, UuidOfAKnownSignature) {
  EXPECT_EQ(signature_text(1234567890, "NTFS", 500107862016ULL),
            "windows-serial:1234567890|NTFS|500107862016");
  EXPECT_EQ(volume_uuid("windows-serial:1234567890|NTFS|500107862016"),
            "454a6cd7-cba9-52b7-ab1e-33a43dfbe48d");
}

TEST(VolumeIdentity, SignatureCarriesTheUnclampedTotal) {
  // This is 2^64 - 1: the signature keeps it whole, while the clamp stops at 2^63 - 1.
  const std::uint64_t huge = 18446744073709551615ULL;
  EXPECT_EQ(signature_text(0, "exFAT", huge), "windows-serial:0|exFAT|18446744073709551615");
  EXPECT_EQ(clamp_to_int64(huge), 9223372036854775807LL);
  EXPECT_EQ(clamp_to_int64(42), 42);
  EXPECT_EQ(serial_text(4294967295U), "windows-serial:4294967295");
}

TEST(VolumeIdentity, FilesystemNameEscapesOnlyUnusualText) {
  // The NUL case passes its length of 5 explicitly, since construction from a plain literal would
  // stop at "nul".
  struct Case {
    std::string in, out;
  } cases[] = {
      {"NTFS", "NTFS"},
      {"", ""},
      {"ext4", "ext4"},
      {"a\"b", "a\\\"b"},
      {"tab\there", "tab\\there"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0x", 5), "nul\\0x"},
      {"\x01", "\\u{1}"},
      {"e\xCC\x81", "e\\u{301}"},
      {"it's", "it's"},
  };
  for (const auto& c : cases) EXPECT_EQ(filesystem_name(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velmor::volumes
