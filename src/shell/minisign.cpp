/*
 * Reads minisign keys and signature files and checks data against them. Both parsers go through
 * file_text and lines_of, then decode the base64 lines and check their length and tag before using
 * any byte. verify_minisign compares the key id, then checks the signature of the data, then the
 * one over the trusted comment. The comment is returned only after both signatures match.
 */
#include "shell/minisign.h"

#include <sodium.h>

#include <vector>

#include "util/base64.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

// The returned views point into text, so the string behind it must outlive them. A final newline
// adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The text of a minisign file, whether given as is or base64-encoded.
std::string file_text(std::string_view text) {
  text = trim(text);
  if (text.rfind("untrusted comment:", 0) == 0) return std::string(text);
  return util::base64_decode(text);
}

}  // namespace

MinisignKey parse_minisign_public_key(std::string_view text) {
  try {
    const std::string file = file_text(text);
    std::vector<std::string_view> lines = lines_of(file);
    if (lines.size() < 2 || lines[0].rfind("untrusted comment:", 0) != 0)
      throw Error("Invalid public key");
    const std::string blob = util::base64_decode(trim(lines[1]));
    // 42 bytes are the two tag letters, 8 of key id and 32 of public key, which the copies below
    // take at offsets 2 and 10.
    if (blob.size() != 42 || blob[0] != 'E' || blob[1] != 'd') throw Error("Invalid public key");
    MinisignKey key;
    std::copy(blob.begin() + 2, blob.begin() + 10, key.key_id.begin());
    std::copy(blob.begin() + 10, blob.end(), key.public_key.begin());
    return key;
  } catch (const Error&) {
    // Gives an Error raised while decoding the same message as a wrong layout.
    throw Error("Invalid public key");
  }
}

std::string verify_minisign(std::string_view data, std::string_view signature,
                            const MinisignKey& key) {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  if (sodium_init() < 0) throw Error("Cannot initialise libsodium");
  // Declared outside the try block because lines and comment are views into file and are still
  // needed after it.
  std::string file;
  std::vector<std::string_view> lines;
  std::string blob, global;
  std::string_view comment;
  try {
    file = file_text(signature);
    lines = lines_of(file);
    if (lines.size() < 4 || lines[0].rfind("untrusted comment:", 0) != 0) throw Error("");
    blob = util::base64_decode(trim(lines[1]));
    const std::string_view prefix = "trusted comment: ";
    if (lines[2].rfind(prefix, 0) != 0) throw Error("");
    comment = lines[2].substr(prefix.size());
    global = util::base64_decode(trim(lines[3]));
  } catch (const Error&) {
    throw Error("Invalid signature");
  }
  // 74 bytes are the two tag letters, 8 of key id and 64 of signature. "Ed" signs the data itself,
  // "ED" its hash.
  if (blob.size() != 74 || global.size() != crypto_sign_BYTES || blob[0] != 'E' ||
      (blob[1] != 'd' && blob[1] != 'D')) {
    throw Error("Invalid signature");
  }
  if (!std::equal(key.key_id.begin(), key.key_id.end(),
                  reinterpret_cast<const std::uint8_t*>(blob.data()) + 2)) {
    throw Error("The signature was made with another key");
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(blob.data()) + 10;
  int bad;
  if (blob[1] == 'D') {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    // No hashing key is used, and the full 64-byte output is what was signed.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    bad = crypto_sign_verify_detached(sig, hash, sizeof hash, key.public_key.data());
  } else {
    bad = crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(data.data()),
                                      data.size(), key.public_key.data());
  }
  if (bad) throw Error("Signature verification failed");
  // The second signature covers the 64 signature bytes followed by the comment text, without its
  // prefix or line ending. This ties the comment to this one signature, so it cannot be moved to
  // another.
  std::string signed_part(reinterpret_cast<const char*>(sig), crypto_sign_BYTES);
  signed_part.append(comment);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global.data()),
                                  reinterpret_cast<const unsigned char*>(signed_part.data()),
                                  signed_part.size(), key.public_key.data())) {
    throw Error("Trusted comment verification failed");
  }
  return std::string(comment);
}

}  // namespace velmor::shell
