// The field tables of the twenty request records that commands take under the
// key `request`: keys, kinds, required flags, in position order. read_record
// reads any of them; the decoders in request_records.h build the structs.
// Constant data; any thread.
#pragma once

#include "commands/args.h"

namespace velmor::commands::specs {

extern const RecordSpec kNoteRequest;
extern const RecordSpec kEntityTagsRequest;
extern const RecordSpec kUpsertNoteRequest;
extern const RecordSpec kAssignTagRequest;
extern const RecordSpec kCreateTagRequest;
extern const RecordSpec kUpdateTagRequest;
extern const RecordSpec kTagItemsRequest;
extern const RecordSpec kQuickLookRequest;
extern const RecordSpec kReadPreviewRequest;
extern const RecordSpec kAddVolumeRequest;
extern const RecordSpec kUpdateVolumeMetadataRequest;
extern const RecordSpec kScanVolumeRequest;
extern const RecordSpec kSearchFilesRequest;
extern const RecordSpec kTimelineStatsRequest;
extern const RecordSpec kDiskMapRequest;
extern const RecordSpec kCreateSmartFolderRequest;
extern const RecordSpec kUpdateSmartFolderRequest;
extern const RecordSpec kImportIndexesRequest;
extern const RecordSpec kExportAllIndexesRequest;
extern const RecordSpec kExportVolumeIndexRequest;

}  // namespace velmor::commands::specs
