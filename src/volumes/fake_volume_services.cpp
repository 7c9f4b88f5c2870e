#include "volumes/fake_volume_services.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "util/error.h"

namespace velmor::volumes {
namespace {

std::string text_field(const nlohmann::json& entry, const char* key, bool required) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    if (required) throw Error(fmt::format("Missing \"{}\"", key));
    return {};
  }
  if (!it->is_string()) throw Error(fmt::format("\"{}\" must be a text", key));
  return it->get<std::string>();
}

std::uint64_t number_field(const nlohmann::json& entry, const char* key, bool required,
                           std::uint64_t max = std::numeric_limits<std::uint64_t>::max()) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    if (required) throw Error(fmt::format("Missing \"{}\"", key));
    return 0;
  }
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() > max) {
    throw Error(fmt::format("\"{}\" must be a whole number from 0 to {}", key, max));
  }
  return it->get<std::uint64_t>();
}

}  // namespace

std::vector<MountedDisk> load_fake_disk_list(const std::filesystem::path& path) {
  return with_context(fmt::format("Cannot read fake volume list {}", path.string()), [&] {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(std::strerror(errno));
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded()) throw Error("Not valid JSON");
    if (!doc.is_array()) throw Error("Expected a JSON array");
    std::vector<MountedDisk> disks;
    for (const auto& entry : doc) {
      if (!entry.is_object()) throw Error("Every entry must be an object");
      MountedDisk d;
      d.mount_point = text_field(entry, "mountPoint", true);
      d.label = text_field(entry, "label", false);
      d.filesystem = text_field(entry, "filesystem", true);
      d.serial = static_cast<std::uint32_t>(
          number_field(entry, "serial", true, std::numeric_limits<std::uint32_t>::max()));
      d.total_space = number_field(entry, "total", false);
      d.available_space = number_field(entry, "available", false);
      auto optical = entry.find("optical");
      if (optical != entry.end() && !optical->is_null()) {
        if (!optical->is_boolean()) throw Error("\"optical\" must be true or false");
        d.optical = optical->get<bool>();
      }
      disks.push_back(std::move(d));
    }
    return disks;
  });
}

FakeVolumeServices::FakeVolumeServices(std::vector<MountedDisk> disks) : disks_(std::move(disks)) {}

FakeVolumeServices::FakeVolumeServices(FakeVolumeServices&& other) noexcept
    : disks_(std::move(other.disks_)), file_(std::move(other.file_)), stamp_(other.stamp_) {}

FakeVolumeServices FakeVolumeServices::from_file(std::filesystem::path path) {
  FakeVolumeServices fake;
  fake.file_ = std::move(path);
  return fake;
}

void FakeVolumeServices::set_disks(std::vector<MountedDisk> disks) {
  std::lock_guard lock(mutex_);
  disks_ = std::move(disks);
}

MountSnapshot FakeVolumeServices::snapshot() const {
  std::lock_guard lock(mutex_);
  if (file_) {
    struct stat st {};
    if (stat(file_->c_str(), &st) != 0) {
      throw Error(fmt::format("Cannot read fake volume list {}", file_->string()),
                  Error(std::strerror(errno)));
    }
    Stamp now{st.st_dev, st.st_ino, st.st_size,
              static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    if (!stamp_ || !(*stamp_ == now)) {
      disks_ = load_fake_disk_list(*file_);
      stamp_ = now;
    }
  }
  MountSnapshot snap;
  snap.disks = disks_;
  for (std::size_t i = 0; i < disks_.size(); ++i) snap.lines.push_back({disks_[i].mount_point, i});
  return snap;
}

}  // namespace velmor::volumes
