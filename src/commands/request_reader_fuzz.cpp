// libFuzzer target: any JSON value either reads as each request record or
// fails with the reader's own error, a read record's values are always of
// their field's kind, and binding them by name never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/args.h"
#include "commands/record_binding.h"
#include "commands/request_records.h"

namespace {

// Only addresses are stored, so this array does not depend on the shapes having been initialised
// before it.
const velmor::commands::RecordShape* const kShapes[] = {
    &velmor::commands::records::kNoteRequest,
    &velmor::commands::records::kUpsertNoteRequest,
    &velmor::commands::records::kAssignTagRequest,
    &velmor::commands::records::kCreateTagRequest,
    &velmor::commands::records::kUpdateTagRequest,
    &velmor::commands::records::kTagItemsRequest,
    &velmor::commands::records::kQuickLookRequest,
    &velmor::commands::records::kReadPreviewRequest,
    &velmor::commands::records::kAddVolumeRequest,
    &velmor::commands::records::kScanVolumeRequest,
    &velmor::commands::records::kSearchFilesRequest,
    &velmor::commands::records::kTimelineStatsRequest,
    &velmor::commands::records::kDiskMapRequest,
    &velmor::commands::records::kUpdateSmartFolderRequest,
    &velmor::commands::records::kImportIndexesRequest,
    &velmor::commands::records::kExportVolumeIndexRequest,
};

// Reads the value as every type in R. The fold gives each type its own try block, so a refusal by
// one record does not stop the rest. ReadError is the one accepted failure; anything else thrown
// escapes and the fuzzer reports it.
template <class... R>
void bind_each(const velmor::commands::Json& value) {
  (
      [&] {
        try {
          velmor::commands::records::read_request<R>(value);
        } catch (const velmor::commands::ReadError&) {
        }
      }(),
      ...);
}

// Restates the kinds independently of the reader, so the two can be checked against each other.
bool of_kind(const velmor::commands::Json& v, velmor::commands::Kind kind) {
  using velmor::commands::Kind;
  switch (kind) {
    case Kind::kText:
      return v.is_string();
    case Kind::kInteger:
      return v.is_number_integer();
    case Kind::kU32:
      // The type test comes first and guards the get. 4294967295 passes and 4294967296 does not;
      // -1 fails earlier because it parses as a signed number.
      return v.is_number_unsigned() && v.get<std::uint64_t>() <= 0xffffffffu;
    case Kind::kU64:
      return v.is_number_unsigned();
    case Kind::kBoolean:
      return v.is_boolean();
    case Kind::kTextList:
    case Kind::kIntegerList:
      // The library also lets a loop run over a value that is not an array, visiting a lone string
      // once, so passing elements prove nothing until is_array below confirms the container. An
      // empty array passes.
      for (const auto& e : v) {
        if (!of_kind(e, kind == Kind::kTextList ? Kind::kText : Kind::kInteger)) return false;
      }
      return v.is_array();
  }
  // Reached only by a kind outside the listed ones, which then counts as a mismatch.
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor::commands;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // With exceptions turned off, malformed text gives a discarded value, and the input ends there
  // without testing the reader.
  Json value = Json::parse(bytes, nullptr, false);
  if (value.is_discarded()) return 0;
  for (const RecordShape* shape : kShapes) {
    // Declared outside the try block so the checks below can use it, and fresh for each shape.
    // values[i] belongs to fields[i].
    RecordValues values;
    try {
      values = read_record(value, *shape);
    } catch (const ReadError&) {
      continue;
    }
    for (std::size_t i = 0; i < shape->fields.size(); ++i) {
      const FieldShape& f = shape->fields[i];
      if (!values[i]) {
        // A successful read with a required field left empty breaks the reader's contract; an
        // empty optional field is fine.
        if (f.required) std::abort();
        continue;
      }
      if (!of_kind(*values[i], f.kind)) std::abort();
    }
  }
  using namespace velmor;
  // Runs even when the shapes above refused the value, and covers the struct members as well as
  // the raw values.
  bind_each<organize::NoteRequest, organize::EntityTagsRequest, organize::UpsertNoteRequest,
            organize::AssignTagRequest, organize::CreateTagRequest, organize::UpdateTagRequest,
            organize::TagItemsRequest, QuickLookRequest, ReadPreviewRequest, db::AddVolumeRequest,
            db::UpdateVolumeMetadataRequest, scanner::ScanVolumeRequest, search::SearchFilesRequest,
            search::TimelineStatsRequest, search::DiskMapRequest,
            organize::CreateSmartFolderRequest, organize::UpdateSmartFolderRequest,
            packages::ImportIndexesRequest, packages::ExportAllIndexesRequest,
            packages::ExportVolumeIndexRequest>(value);
  return 0;
}
