// Checks minisign signatures (Ed25519 over the file or its BLAKE2b-512 hash,
// plus the signed trusted comment) with libsodium. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::shell {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

// Accepts the two-line public-key file, or the standard base64 of it.
// Throws velmor::Error("Invalid public key").
MinisignKey parse_minisign_public_key(std::string_view text);

// Verifies `data` against a signature file (its text, or the base64 of it) and
// returns the trusted comment. Throws velmor::Error when the signature is
// malformed, made with another key, or does not match.
std::string verify_minisign(std::string_view data, std::string_view signature,
                            const MinisignKey& key);

}  // namespace velmor::shell
