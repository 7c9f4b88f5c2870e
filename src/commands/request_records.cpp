/*
 * Defines the named shape constants by copying what record_shape builds from the field tables in
 * the header. Keys and order are therefore changed in the RecordFields specialisation alone, and
 * these lines follow. A new record needs a table and an extern declaration in the header, then a
 * definition here.
 */
#include "commands/request_records.h"

namespace velmor::commands::records {

// Each constant is a separate copy, so its address differs from that of record_shape for the same
// type. Compare shapes by content, not by pointer, when one side comes from here.
const RecordShape kNoteRequest = record_shape<organize::NoteRequest>();
const RecordShape kEntityTagsRequest = record_shape<organize::EntityTagsRequest>();
const RecordShape kUpsertNoteRequest = record_shape<organize::UpsertNoteRequest>();
const RecordShape kAssignTagRequest = record_shape<organize::AssignTagRequest>();
const RecordShape kCreateTagRequest = record_shape<organize::CreateTagRequest>();
const RecordShape kUpdateTagRequest = record_shape<organize::UpdateTagRequest>();
const RecordShape kTagItemsRequest = record_shape<organize::TagItemsRequest>();
const RecordShape kQuickLookRequest = record_shape<QuickLookRequest>();
const RecordShape kReadPreviewRequest = record_shape<ReadPreviewRequest>();
const RecordShape kAddVolumeRequest = record_shape<db::AddVolumeRequest>();
const RecordShape kUpdateVolumeMetadataRequest = record_shape<db::UpdateVolumeMetadataRequest>();
const RecordShape kScanVolumeRequest = record_shape<scanner::ScanVolumeRequest>();
const RecordShape kSearchFilesRequest = record_shape<search::SearchFilesRequest>();
const RecordShape kTimelineStatsRequest = record_shape<search::TimelineStatsRequest>();
const RecordShape kDiskMapRequest = record_shape<search::DiskMapRequest>();
const RecordShape kCreateSmartFolderRequest = record_shape<organize::CreateSmartFolderRequest>();
const RecordShape kUpdateSmartFolderRequest = record_shape<organize::UpdateSmartFolderRequest>();
const RecordShape kImportIndexesRequest = record_shape<packages::ImportIndexesRequest>();
const RecordShape kExportAllIndexesRequest = record_shape<packages::ExportAllIndexesRequest>();
const RecordShape kExportVolumeIndexRequest = record_shape<packages::ExportVolumeIndexRequest>();

}  // namespace velmor::commands::records
