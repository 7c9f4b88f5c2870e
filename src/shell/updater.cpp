/*
 * Finds, verifies and installs a newer build of the program. check() downloads the JSON manifest
 * through fetch() and returns its fields when they offer a higher version; download_and_install()
 * takes those fields, fetches the package into memory, and verifies its signature and signed
 * version before it touches the disk. The new bytes go into a temporary file beside the
 * executable, which is then renamed over it. Failures travel as exceptions, and an Updater holds
 * nothing but its settings.
 */
#include "shell/updater.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

#include "shell/app_config.h"
#include "shell/minisign.h"
#include "util/error.h"

namespace velmor::shell {
namespace {

struct Version {
  long major = 0, minor = 0, patch = 0;
  std::string pre;
};

// Drops a leading v, then cuts at the first '-' or '+': "v0.1.8-beta+5" gives 0, 1, 8 and pre
// "beta". What follows the '+' is not kept, so it plays no part in a comparison.
Version parse_version(const std::string& text) {
  std::string s = text;
  if (!s.empty() && (s[0] == 'v' || s[0] == 'V')) s.erase(0, 1);
  auto fail = [&] { return Error(fmt::format("Invalid version {}", text)); };
  std::size_t dash = s.find_first_of("-+");
  std::string core = s.substr(0, dash);
  Version v;
  if (dash != std::string::npos && s[dash] == '-')
    v.pre = s.substr(dash + 1, s.find('+', dash) - dash - 1);
  long* parts[] = {&v.major, &v.minor, &v.patch};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t end = core.find('.', pos);
    if ((i < 2) == (end == std::string::npos)) throw fail();
    std::string num = core.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // At most nine digits, so that stol cannot overflow even a 32-bit long.
    if (num.empty() || num.size() > 9 || num.find_first_not_of("0123456789") != std::string::npos)
      throw fail();
    *parts[i] = std::stol(num);
    pos = end + 1;
  }
  return v;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // expanded again.
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

bool is_https(const std::string& url) {
  if (url.size() < 9) return false;
  std::string scheme = url.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

struct Transfer {
  std::string body;
  const std::function<void(const nlohmann::json&)>* progress = nullptr;
  CURL* curl = nullptr;
  bool started = false;
};

// curl calls this for each piece of the body. "started" waits for the first piece, when the
// headers have told the length (-1, sent as null, if they did not), so an empty body reports
// neither event.
size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->progress) {
    if (!t->started) {
      t->started = true;
      curl_off_t length = -1;
      curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      nlohmann::json total = length >= 0 ? nlohmann::json(length) : nlohmann::json(nullptr);
      (*t->progress)({{"kind", "started"}, {"contentLength", total}});
    }
    (*t->progress)({{"kind", "progress"}, {"chunkLength", n}});
  }
  t->body.append(data, n);
  return n;
}

// Takes the first word that starts with "version:", so "timestamp:1 file:velmor version:0.1.5"
// gives "0.1.5". Without such a word the result is empty, which download_and_install refuses.
std::string trusted_version(const std::string& comment) {
  std::istringstream in(comment);
  std::string token;
  while (in >> token) {
    if (token.rfind("version:", 0) == 0) return token.substr(8);
  }
  return "";
}

}  // namespace

int compare_versions(const std::string& a, const std::string& b) {
  Version x = parse_version(a), y = parse_version(b);
  if (x.major != y.major) return x.major < y.major ? -1 : 1;
  if (x.minor != y.minor) return x.minor < y.minor ? -1 : 1;
  if (x.patch != y.patch) return x.patch < y.patch ? -1 : 1;
  if (x.pre == y.pre) return 0;
  if (x.pre.empty()) return 1;  // a release is newer than its pre-releases
  if (y.pre.empty()) return -1;
  return x.pre < y.pre ? -1 : 1;
}

UpdaterSettings builtin_updater_settings() {
  UpdaterSettings s;
  s.endpoint = fmt::format("https://{}{}", kUpdateHost, kUpdatePath);
  s.public_key = std::string(kUpdatePublicKey);
  s.current_version = std::string(kVersion);
  std::error_code ec;
  // On failure the path is empty, and download_and_install then refuses to install.
  s.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  return s;
}

Updater::Updater(UpdaterSettings settings) : settings_(std::move(settings)) {
  // curl's global setup is per process, so Updaters made later or on other threads share it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Updater::manifest_url() const {
  return replace_all(replace_all(settings_.endpoint, "{{target}}", settings_.target), "{{arch}}",
                     settings_.arch);
}

std::string Updater::fetch(const std::string& url,
                           const std::function<void(const nlohmann::json&)>* progress) const {
  if (!is_https(url)) throw Error(fmt::format("Update address must use https: {}", url));
  CURL* curl = curl_easy_init();
  if (!curl) throw Error("Cannot start a download");
  Transfer t;
  t.progress = progress;
  t.curl = curl;
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // An HTTP status of 400 or more becomes an error, so an error page is not taken for a manifest
  // or a package.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // There is no limit on the total time, so a slow download may finish; one that stays under 1
  // byte a second for 60 seconds is given up.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT,
                   fmt::format("Velmor/{}", settings_.current_version).c_str());
  if (!settings_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    throw Error(
        fmt::format("Cannot download {}: {}", url, error[0] ? error : curl_easy_strerror(rc)));
  }
  return std::move(t.body);
}

std::optional<UpdateInfo> Updater::check() const {
  const std::string url = manifest_url();
  const std::string text = fetch(url, nullptr);
  // With exceptions off, bad JSON yields a discarded value, which is no object and so fails the
  // test below.
  nlohmann::json m = nlohmann::json::parse(text, nullptr, false);
  auto str = [&](const char* key, bool required) -> std::string {
    if (m.is_object() && m.contains(key) && m[key].is_string()) return m[key].get<std::string>();
    if (required) throw Error(fmt::format("Invalid update manifest {}", url));
    return "";
  };
  if (!m.is_object()) throw Error(fmt::format("Invalid update manifest {}", url));
  UpdateInfo info{str("version", true), str("notes", false), str("pub_date", false),
                  str("url", true), str("signature", true)};
  if (compare_versions(info.version, settings_.current_version) <= 0) return std::nullopt;
  return info;
}

void Updater::download_and_install(
    const UpdateInfo& update, const std::function<void(const nlohmann::json&)>& progress) const {
  // Checked again because the caller supplies `update`, which need not come from check().
  if (compare_versions(update.version, settings_.current_version) <= 0) {
    throw Error(
        fmt::format("Version {} is not newer than {}", update.version, settings_.current_version));
  }
  const MinisignKey key = parse_minisign_public_key(settings_.public_key);
  const std::string package = fetch(update.url, &progress);
  const std::string comment = verify_minisign(package, update.signature, key);
  // The signed comment names the version, so an older signed file cannot be passed off as this one.
  const std::string signed_version = trusted_version(comment);
  // Compared as versions and not as text, so "v0.1.8" in the comment matches an offered "0.1.8".
  if (signed_version.empty() || compare_versions(signed_version, update.version) != 0) {
    throw Error(fmt::format("The signature does not name version {}", update.version));
  }
  // Sent once the package is verified but before the file is replaced, so an error can still
  // follow it.
  progress({{"kind", "finished"}});

  const std::filesystem::path target = settings_.executable;
  if (target.empty()) throw Error("Cannot install update: the program's file is unknown");
  // The temporary file shares the target's folder because rename works only within one filesystem,
  // where it swaps the file in one step.
  std::string tmp = (target.parent_path() / ".velmor-update-XXXXXX").string();
  int fd = mkstemp(tmp.data());
  if (fd < 0)
    throw Error(
        fmt::format("Cannot install update: cannot write to {}", target.parent_path().string()));
  bool ok = true;
  std::size_t written = 0;
  while (ok && written < package.size()) {
    ssize_t n = ::write(fd, package.data() + written, package.size() - written);
    if (n <= 0)
      ok = false;
    else
      written += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file with mode 0600, hence the chmod. The fsync puts the bytes on disk
  // before the rename makes them the program.
  ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw Error(fmt::format("Cannot install update: cannot replace {}", target.string()));
  }
  // Makes the rename itself durable. The new program is already in place, so a failure here is
  // ignored.
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace velmor::shell
