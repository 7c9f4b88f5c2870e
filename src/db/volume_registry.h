// Registration of a volume the user picked and changes of its user settings.
// Each call opens its own connection; statements commit one by one (no
// transaction). Any thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "db/catalog.h"
#include "db/volume_records.h"
#include "util/clock.h"
#include "volumes/identify.h"

namespace velmor::db {

struct AddVolumeRequest {
  std::string root_path;
  std::optional<std::string> label;
  std::optional<std::string> color;
  std::optional<std::string> storage_type;
  std::optional<std::string> note;
  std::optional<bool> store_size;
  std::optional<bool> store_modified;
  std::optional<bool> store_created;
};

struct UpdateVolumeMetadataRequest {
  std::string volume_uuid;
  std::optional<std::string> label;
  std::optional<std::string> color;
  std::optional<std::string> storage_type;
  std::optional<std::string> note;
  std::optional<bool> store_size;
  std::optional<bool> store_modified;
  std::optional<bool> store_created;
};

struct AddVolumeResult {
  Volume volume;
  bool already_indexed = false;
};

// Updates the volume with the identified signature (keeping its id, uuid,
// counts and user settings the request leaves out) or inserts a new one.
// Texts are stored as given; a present note (even blank) is written.
AddVolumeResult register_volume(const Catalog& catalog, const AddVolumeRequest& request,
                                const volumes::IdentifiedVolume& identified,
                                const WallClock& clock = SystemClock::instance());

// Sets label, colour and storage type (trimmed; blank or absent clears them),
// the options (absent keeps the stored value) and the note (absent deletes
// it). Throws "Volume {uuid} not found".
Volume update_volume_settings(const Catalog& catalog, const UpdateVolumeMetadataRequest& request,
                              const WallClock& clock = SystemClock::instance());

// {"volume": ..., "alreadyIndexed": ...}
nlohmann::ordered_json to_json(const AddVolumeResult& result);

}  // namespace velmor::db
