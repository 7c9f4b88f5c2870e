// The field tables of the twenty request records that commands take under the
// key `request`: keys, kinds, required flags, in position order. read_record
// reads any of them; each command builds its subsystem's request struct from
// the values. Constant data; any thread.
#pragma once

#include "commands/args.h"

namespace velmor::commands::records {

extern const RecordShape kNoteRequest;
extern const RecordShape kEntityTagsRequest;
extern const RecordShape kUpsertNoteRequest;
extern const RecordShape kAssignTagRequest;
extern const RecordShape kCreateTagRequest;
extern const RecordShape kUpdateTagRequest;
extern const RecordShape kTagItemsRequest;
extern const RecordShape kQuickLookRequest;
extern const RecordShape kReadPreviewRequest;
extern const RecordShape kAddVolumeRequest;
extern const RecordShape kUpdateVolumeMetadataRequest;
extern const RecordShape kScanVolumeRequest;
extern const RecordShape kSearchFilesRequest;
extern const RecordShape kTimelineStatsRequest;
extern const RecordShape kDiskMapRequest;
extern const RecordShape kCreateSmartFolderRequest;
extern const RecordShape kUpdateSmartFolderRequest;
extern const RecordShape kImportIndexesRequest;
extern const RecordShape kExportAllIndexesRequest;
extern const RecordShape kExportVolumeIndexRequest;

}  // namespace velmor::commands::records
