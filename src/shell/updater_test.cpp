/*
 * Runs the updater against a real https server on the loopback address, with throwaway signing
 * keys and a fake installed program in a temporary folder. A test publishes a package and a
 * manifest, builds an Updater that trusts the server's certificate and the test key, and then
 * looks at the returned error and at what the install folder holds. The fixture is built anew for
 * each of its tests, so server, keys and folder are not shared. The last three tests need no
 * server and exercise version comparison and minisign parsing directly.
 */
#include "shell/updater.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "shell/minisign.h"
#include "testing/temp_dir.h"
#include "util/base64.h"
#include "util/error.h"

extern char** environ;

namespace velmor::shell {
namespace {

namespace fs = std::filesystem;

// A throwaway minisign key pair.
struct Keys {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  unsigned char id[8];

  Keys() {
    // sodium_init returns 1 when the library is already set up, which happens as soon as a second
    // Keys is made; only a negative result is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
    randombytes_buf(id, sizeof id);
  }

  // The key blob is "Ed", the 8-byte key id and the 32-byte public key, 42 bytes in all. It is
  // encoded once as the second line of the key file, and the whole file is encoded again, the
  // base64 form that UpdaterSettings accepts.
  std::string public_file() const {
    std::string blob = "Ed" + std::string(reinterpret_cast<const char*>(id), 8) +
                       std::string(reinterpret_cast<const char*>(pk), sizeof pk);
    return util::base64_encode("untrusted comment: minisign public key\n" +
                               util::base64_encode(blob) + "\n");
  }

  // The base64 of a signature file over `data`, as the manifest carries it.
  std::string sign(const std::string& data, const std::string& comment,
                   bool prehashed = true) const {
    unsigned char sig[crypto_sign_BYTES];
    // The two minisign forms: "ED" signs the 64-byte BLAKE2b hash of the data, the legacy "Ed"
    // signs the data itself. The tag written into the blob below has to match the branch taken
    // here.
    if (prehashed) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), nullptr, 0);
      crypto_sign_detached(sig, nullptr, hash, sizeof hash, sk);
    } else {
      crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size(), sk);
    }
    std::string sig_text(reinterpret_cast<const char*>(sig), sizeof sig);
    // The second signature covers the first one plus the trusted comment, which ties the comment
    // to this very file.
    std::string global_msg = sig_text + comment;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_msg.data()),
                         global_msg.size(), sk);
    std::string blob = std::string(prehashed ? "ED" : "Ed") +
                       std::string(reinterpret_cast<const char*>(id), 8) + sig_text;
    std::string file =
        "untrusted comment: signature from minisign secret key\n" + util::base64_encode(blob) +
        "\ntrusted comment: " + comment + "\n" +
        util::base64_encode(std::string(reinterpret_cast<const char*>(global), sizeof global)) +
        "\n";
    return util::base64_encode(file);
  }
};

// Starts a program found through PATH, with its output discarded and `cwd` as its working
// directory. Returns -1 when it cannot be started; otherwise the caller has to wait for the child.
pid_t spawn(const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The port in `addr` stays 0, so bind lets the kernel pick a free one and getsockname reads it
// back. The socket is closed so that the server can take the port.
int free_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

bool can_connect(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

// openssl's test server on 127.0.0.1 with a fresh self-signed certificate,
// serving the files of a temporary folder.
class LoopbackHttps {
 public:
  LoopbackHttps() {
    const fs::path cert = dir_ / "cert.pem", key = dir_ / "key.pem";
    pid_t req = spawn(
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "1", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        dir_.path());
    int status = 0;
    waitpid(req, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "openssl req failed";
    // The folder must exist before the server starts: it becomes the server's working directory,
    // and -WWW serves files relative to that.
    fs::create_directories(root());
    port_ = free_port();
    pid_ = spawn({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_), "-cert",
                  cert.string(), "-key", key.string(), "-WWW", "-quiet"},
                 root());
    // The server needs a moment before it listens; up to 200 tries with pauses of 25 ms allow it
    // about 5 seconds.
    for (int i = 0; i < 200 && !can_connect(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ca_file_ = cert.string();
  }
  ~LoopbackHttps() {
    // The server is stopped and reaped here, before the members, and with them its folder, are
    // destroyed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  fs::path root() const { return dir_ / "www"; }
  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::string& ca_file() const { return ca_file_; }
  void put(const std::string& name, const std::string& body) const {
    std::ofstream(root() / name, std::ios::binary) << body;
  }

 private:
  testing::TempDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string ca_file_;
};

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class UpdaterTest : public ::testing::Test {
 protected:
  UpdaterTest() {
    exe_ = install_dir_ / "velmor";
    std::ofstream(exe_) << "old program";
  }

  Updater updater(const std::string& endpoint = "") const {
    UpdaterSettings s;
    // The template goes through manifest_url() as a real endpoint does; with target linux and arch
    // x86_64 it becomes /linux-x86_64.json, the name publish() writes.
    s.endpoint = endpoint.empty() ? server_.url("/{{target}}-{{arch}}.json") : endpoint;
    s.public_key = keys_.public_file();
    s.current_version = "0.1.7";
    s.ca_file = server_.ca_file();
    s.executable = exe_;
    return Updater(s);
  }

  // Publishes `package` under `name` with a manifest offering `version`.
  void publish(const std::string& version, const std::string& name, const std::string& package,
               const std::string& signature) const {
    server_.put(name, package);
    nlohmann::json manifest = {{"version", version},
                               {"notes", "Fixes"},
                               {"pub_date", "2026-12-01T10:00:00Z"},
                               {"url", server_.url("/" + name)},
                               {"signature", signature}};
    server_.put("linux-x86_64.json", manifest.dump());
  }

  // Runs check and install as one step and returns the message of a failed install, "no update"
  // when nothing newer is offered, or an empty string on success. An error from check() is not
  // caught here and fails the test.
  std::string install_error(const Updater& u) const {
    auto info = u.check();
    if (!info) return "no update";
    try {
      u.download_and_install(*info, [](const nlohmann::json&) {});
    } catch (const Error& e) {
      return e.message();
    }
    return "";
  }

  std::size_t files_in_install_dir() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(install_dir_.path()), fs::directory_iterator()));
  }

  LoopbackHttps server_;
  Keys keys_;
  testing::TempDir install_dir_;
  fs::path exe_;
};

TEST_F(UpdaterTest, NoNewerVersionIsNoUpdate) {
  // An equal version, an older one and an older one with a leading v. The signatures are valid, so
  // the version is the only reason to decline.
  for (const char* version : {"0.1.7", "0.1.6", "v0.0.9"}) {
    publish(version, "pkg", "x", keys_.sign("x", std::string("version:") + version));
    EXPECT_FALSE(updater().check()) << version;
  }
}

TEST_F(UpdaterTest, NewerVersionIsDownloadedVerifiedAndInstalled) {
  // Large enough to arrive from curl in several pieces, so the sum of the chunk lengths below is a
  // real test.
  const std::string package(300000, 'N');
  publish("0.1.8", "velmor-0.1.8", package,
          keys_.sign(package, "timestamp:1764583200 file:velmor version:0.1.8"));
  Updater u = updater();
  EXPECT_EQ(u.manifest_url(), server_.url("/linux-x86_64.json"));
  auto info = u.check();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "0.1.8");
  EXPECT_EQ(info->notes, "Fixes");
  std::vector<std::string> kinds;
  std::size_t received = 0;
  u.download_and_install(*info, [&](const nlohmann::json& e) {
    kinds.push_back(e["kind"]);
    if (e["kind"] == "progress") received += e["chunkLength"].get<std::size_t>();
  });
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), "started");
  EXPECT_EQ(kinds.back(), "finished");
  EXPECT_EQ(received, package.size());
  EXPECT_EQ(read(exe_), package);
  struct stat st;
  ASSERT_EQ(stat(exe_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A count of 1 means only the program is there; a leftover temporary file would make it 2.
  EXPECT_EQ(files_in_install_dir(), 1u);
}

TEST_F(UpdaterTest, RefusesBadSignaturesAndLeavesTheProgramAlone) {
  const std::string package = "new program";
  Keys other;
  struct Case {
    const char* what;
    std::string served;
    std::string signature;
    // `error` tells the cases apart: each must fail for its own reason. `other` has its own random
    // key id as well as its own key pair, and the last case takes the branch without the hash.
    std::string error;
  } cases[] = {
      {"tampered file", package + "!", keys_.sign(package, "version:0.1.8"),
       "Signature verification failed"},
      {"wrong key", package, other.sign(package, "version:0.1.8"),
       "The signature was made with another key"},
      {"not a signature", package, util::base64_encode("garbage"), "Invalid signature"},
      {"legacy, tampered", package + "!", keys_.sign(package, "version:0.1.8", false),
       "Signature verification failed"},
  };
  for (const auto& c : cases) {
    publish("0.1.8", "pkg", c.served, c.signature);
    EXPECT_EQ(install_error(updater()), c.error) << c.what;
    EXPECT_EQ(read(exe_), "old program") << c.what;
    EXPECT_EQ(files_in_install_dir(), 1u) << c.what;
  }
}

TEST_F(UpdaterTest, RefusesAnOldSignedFileOfferedAsNew) {
  const std::string old_package = "program 0.1.5";
  // The signature is genuine and fits the served bytes, so verification passes; the refusal comes
  // from the signed comment, which names 0.1.5 while the manifest offers 0.1.9.
  publish("0.1.9", "velmor-0.1.9", old_package,
          keys_.sign(old_package, "timestamp:1 file:velmor version:0.1.5"));
  EXPECT_EQ(install_error(updater()), "The signature does not name version 0.1.9");
  // Without a version word in the comment trusted_version returns an empty string, which ends in
  // the same error.
  publish("0.1.9", "velmor-0.1.9", old_package, keys_.sign(old_package, "timestamp:1 file:velmor"));
  EXPECT_EQ(install_error(updater()), "The signature does not name version 0.1.9");
  EXPECT_EQ(read(exe_), "old program");
}

TEST_F(UpdaterTest, HttpIsRefused) {
  const std::string http = "http://127.0.0.1:1/{{target}}-{{arch}}.json";
  try {
    updater(http).check();
    FAIL() << "http accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Update address must use https: http://127.0.0.1:1/linux-x86_64.json");
  }
  // Built by hand to reach the package download without a manifest. Version 0.1.8 is above 0.1.7
  // and the key parses, so the call gets as far as fetch(), which refuses the address before any
  // connection is made.
  UpdateInfo plain{"0.1.8", "", "", "http://127.0.0.1:1/pkg", keys_.sign("x", "version:0.1.8")};
  EXPECT_THROW(updater().download_and_install(plain, [](const nlohmann::json&) {}), Error);
  EXPECT_EQ(read(exe_), "old program");
}

TEST_F(UpdaterTest, UntrustedCertificateFailsTheCheck) {
  publish("0.1.8", "pkg", "x", keys_.sign("x", "version:0.1.8"));
  UpdaterSettings s = updater().settings();
  // An empty CA file vouches for no certificate, so the same server that the other tests accept
  // must now be refused.
  s.ca_file = (install_dir_ / "none.pem").string();
  std::ofstream(s.ca_file) << "";
  EXPECT_THROW(Updater(s).check(), Error);
}

// Only the sign of the result is promised, so it is reduced to -1, 0 or 1 first. "0.1.10" against
// "0.1.9" shows that parts compare as numbers, since as text the order would be reversed, and
// "0.1.8-beta" falls between 0.1.7 and 0.1.8.
TEST(Versions, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"0.1.7", "0.1.7", 0},       {"0.1.8", "0.1.7", 1},     {"0.2.0", "0.1.99", 1},
               {"1.0.0", "0.9.9", 1},       {"v0.1.7", "0.1.7", 0},    {"0.1.10", "0.1.9", 1},
               {"0.1.8-beta", "0.1.8", -1}, {"0.1.8-beta", "0.1.7", 1}};
  for (const auto& c : cases) {
    int r = compare_versions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  // Too few parts, a part that is not a number, and an empty part: in "1..2" the second dot
  // follows the first directly, so the middle number has no digits.
  for (const char* bad : {"", "1", "1.2", "1.2.x", "1..2", "a.b.c"})
    EXPECT_THROW(compare_versions(bad, "0.1.7"), Error) << bad;
}

TEST(Minisign, BuiltInKeyParses) {
  EXPECT_NO_THROW(parse_minisign_public_key(builtin_updater_settings().public_key));
  EXPECT_THROW(parse_minisign_public_key("not a key"), Error);
}

TEST(Minisign, TrustedCommentIsSigned) {
  Keys k;
  MinisignKey key = parse_minisign_public_key(k.public_file());
  const std::string sig_file = util::base64_decode(k.sign("data", "version:0.1.8"));
  EXPECT_EQ(verify_minisign("data", sig_file, key), "version:0.1.8");
  std::string forged = sig_file;
  // Replaces 13 characters with 13, so only the last digit changes. The signature over "data"
  // still holds, and the failure can come only from the one that covers the comment.
  forged.replace(forged.find("version:0.1.8"), 13, "version:0.1.9");
  try {
    verify_minisign("data", forged, key);
    FAIL() << "forged comment accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Trusted comment verification failed");
  }
}

}  // namespace
}  // namespace velmor::shell
