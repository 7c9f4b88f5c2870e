// The updater: fetches the signed update manifest over https, compares
// versions, downloads the new executable, checks its minisign signature and
// the version named in the signed trusted comment, and atomically replaces the
// running executable. Blocking; call it off the main thread. No GTK.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace velmor::shell {

// The processor architecture this program was built for, as the manifest path names it.
#if defined(__x86_64__)
inline constexpr const char* kBuildArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr const char* kBuildArch = "aarch64";
#elif defined(__i386__)
inline constexpr const char* kBuildArch = "i686";
#else
inline constexpr const char* kBuildArch = "unknown";
#endif

struct UpdaterSettings {
  std::string endpoint;         // https URL, may hold {{target}} and {{arch}}
  std::string public_key;       // minisign public key (file text or its base64)
  std::string current_version;  // "0.1.7"
  std::string target = "linux";
  std::string arch = kBuildArch;
  std::string ca_file;               // extra trust anchors (tests); empty: the system's
  std::filesystem::path executable;  // the file an install replaces
};

// The built-in settings: update host, path, key and version of this build.
UpdaterSettings builtin_updater_settings();

struct UpdateInfo {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

class Updater {
 public:
  explicit Updater(UpdaterSettings settings);

  // The manifest address with target and architecture filled in.
  std::string manifest_url() const;
  // Nothing when the manifest offers no newer version. Throws velmor::Error when
  // no valid answer can be had (network, non-https, bad manifest).
  std::optional<UpdateInfo> check() const;
  // progress gets {"kind":"started","contentLength":N|null}, then
  // {"kind":"progress","chunkLength":N} per chunk, then {"kind":"finished"}.
  // Throws velmor::Error and leaves the executable untouched on any failure.
  void download_and_install(const UpdateInfo& update,
                            const std::function<void(const nlohmann::json&)>& progress) const;

  // The bytes at an https URL; used by both steps.
  std::string fetch(const std::string& url,
                    const std::function<void(const nlohmann::json&)>* progress) const;

  const UpdaterSettings& settings() const { return settings_; }

 private:
  UpdaterSettings settings_;
};

// Compares "MAJOR.MINOR.PATCH[-PRE]" (a leading "v" is ignored): <0, 0, >0.
// Throws velmor::Error("Invalid version {}") for anything else.
int compare_versions(const std::string& a, const std::string& b);

}  // namespace velmor::shell
