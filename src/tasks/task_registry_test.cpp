/*
 * Checks the registry's pruning, its refusal to work after a failed update, the JSON form of a
 * record, the task ids, and the deletion task from registration to final event. make() supplies
 * records whose id and start time come from a number. The deletion tests use TaskRun, which joins
 * a registry, a fake event sink and a catalog, and compare the stored record with what was sent.
 */
#include "tasks/task_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include <fmt/format.h>

#include "tasks/delete_volume_task.h"
#include "tasks/task_id.h"
#include "testing/catalog_fixture.h"
#include "testing/fake_app.h"

namespace velmor::tasks {
namespace {

TaskStatus make(int i, const std::string& status) {
  TaskStatus t;
  t.task_id = fmt::format("id-{:04}", i);
  t.task_type = "delete_volume";
  t.status = status;
  // The remainder keeps the seconds valid, so start times do not follow i beyond 59: record 60
  // starts at second 00, before record 1 at second 01.
  t.started_at = fmt::format("2024-01-01T00:00:{:02}.{:04}+00:00", i % 60, i);
  return t;
}

// A registry of `total` records, `finished` of them completed, the finished
// ones started earliest in reverse id order.
std::size_t size_after_registering(int total, int finished) {
  AsyncTaskRegistry r;
  for (int i = 0; i < total; ++i) r.register_task(make(i, i < finished ? "completed" : "running"));
  r.register_task(make(9999, "queued"));
  return r.size();
}

TEST(AsyncTaskRegistry, PrunesOnlyFinishedRecordsPastTheThreshold) {
  // With 256 records the threshold is not reached, so nothing is dropped and the insert makes 257.
  // With 257, one finished record goes first, which gives 257 again.
  EXPECT_EQ(size_after_registering(256, 10), 257u);
  EXPECT_EQ(size_after_registering(257, 3), 257u);
  // Pruning already starts while the 300 are being registered: inserts 258 to 267 each drop one
  // finished record and hold the size at 257. The remaining 33 find none left and bring it to 290,
  // and the last one makes 291.
  EXPECT_EQ(size_after_registering(300, 10), 291u);
  EXPECT_EQ(size_after_registering(300, 0), 301u);
}

TEST(AsyncTaskRegistry, PrunesTheOldestFinishedFirst) {
  AsyncTaskRegistry r;
  // These reach the threshold exactly, and being all running they leave nothing to prune yet.
  for (int i = 0; i < 257; ++i) r.register_task(make(i, "running"));
  auto newer = make(500, "failed");
  newer.started_at = "2025-01-01T00:00:00+00:00";
  auto older = make(501, "completed");
  older.started_at = "2023-01-01T00:00:00+00:00";
  auto odd = make(502, "Completed");  // not exactly a finished status
  odd.started_at = "2000-01-01T00:00:00+00:00";
  // Replaces the whole record in place, then restores task_id so that it agrees with the map key.
  // The number of records stays at 257.
  r.update("id-0000", [&](TaskStatus& t) {
    t = newer;
    t.task_id = "id-0000";
  });
  r.update("id-0001", [&](TaskStatus& t) {
    t = older;
    t.task_id = "id-0001";
  });
  r.update("id-0002", [&](TaskStatus& t) {
    t = odd;
    t.task_id = "id-0002";
  });
  // The excess is 257 - 256 = 1, so a single finished record goes: id-0001 from 2023 rather than
  // id-0000 from 2025. id-0002 has the earliest start, but its capitalized status does not count
  // as finished.
  r.register_task(make(9999, "queued"));
  EXPECT_EQ(r.size(), 257u);
  EXPECT_FALSE(r.get("id-0001"));
  EXPECT_TRUE(r.get("id-0000"));
  EXPECT_TRUE(r.get("id-0002"));
}

TEST(AsyncTaskRegistry, FailingUpdateMakesTheRegistryUnusable) {
  AsyncTaskRegistry r;
  r.register_task(make(1, "queued"));
  // The exception reaches the caller unchanged, and the registry becomes unusable even though this
  // function altered nothing in the record.
  EXPECT_THROW(r.update("id-0001", [](TaskStatus&) { throw std::runtime_error("x"); }),
               std::runtime_error);
  try {
    r.get("id-0001");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot lock async task registry");
  }
  EXPECT_THROW(r.register_task(make(2, "queued")), Error);
}

TEST(TaskStatusJson, AllNineKeysAndFloatForms) {
  TaskStatus t = make(1, "queued");
  EXPECT_EQ(to_json(t).dump(),
            R"({"taskId":"id-0001","taskType":"delete_volume","status":"queued","progress":null,)"
            R"("message":null,"error":null,"startedAt":"2024-01-01T00:00:01.0001+00:00",)"
            R"("finishedAt":null,"result":null})");
  // Whole numbers keep a fraction because the value is stored as a double. 0.1f must not appear as
  // 0.10000000149011612, and JSON has no number for NaN or infinity, hence null.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{100.0f, "100.0"}, {12.5f, "12.5"}, {0.0f, "0.0"},
               {0.1f, "0.1"},     {NAN, "null"},   {INFINITY, "null"}};
  for (const auto& c : cases) {
    t.progress = c.value;
    EXPECT_EQ(to_json(t)["progress"].dump(), c.text) << c.value;
  }
}

TEST(TaskId, VersionFiveInTheOidNamespace) {
  // Reference value: uuid5(NAMESPACE_OID, "abc").
  EXPECT_EQ(delete_volume_task_id("v", "2024-01-01T00:00:00+00:00"),
            uuid_v5_oid("delete-volume:v:2024-01-01T00:00:00+00:00"));
  EXPECT_EQ(uuid_v5_oid("abc"), "7697a46f-b283-5da3-8e7c-62c11c03dd9e");
  // The fixed 5 is the version digit; [89ab] covers the four digits possible when the two variant
  // bits are 10.
  EXPECT_TRUE(std::regex_match(delete_volume_task_id("x", "t"),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}")));
}

// Each case builds its own, so records and events of one outcome cannot mix with those of another.
struct TaskRun {
  std::shared_ptr<AsyncTaskRegistry> registry = std::make_shared<AsyncTaskRegistry>();
  testing::FakeApp app;
  testing::CatalogFixture fixture;

  std::vector<std::string> statuses() {
    std::vector<std::string> out;
    for (const auto& e : app.events_copy()) {
      EXPECT_EQ(e.name, "velmor://task-progress");
      out.push_back(e.payload["status"].get<std::string>());
    }
    return out;
  }
};

TEST(DeleteVolumeTask, OutcomesInTheRecord) {
  using Outcome = std::function<bool(const db::Catalog&, const std::string&)>;
  // outcome plays the part of delete_data. status is plain text, while the fields after it hold
  // JSON as dump() writes it, so strings carry their quotes and absent values read null.
  struct Case {
    Outcome outcome;
    const char* status;
    const char* message;
    const char* progress;
    const char* error;
    const char* result;
  } cases[] = {
      {[](auto&, auto&) { return true; }, "completed", "\"Completed\"", "100.0", "null", "true"},
      {[](auto&, auto&) { return false; }, "completed", "\"Volume not found\"", "100.0", "null",
       "false"},
      {[](auto&, auto&) -> bool { throw Error("disk I/O error"); }, "failed", "\"Failed\"", "null",
       "\"disk I/O error\"", "null"},
      {[](auto&, auto&) -> bool { throw std::runtime_error("bad"); }, "failed",
       "\"Task join error\"", "null", "\"deletion job ended in an unhandled fault: bad\"", "null"},
  };
  for (const auto& c : cases) {
    TaskRun run;
    auto task = register_delete_volume_task(*run.registry, run.app.events(), "vol");
    run_delete_volume_task(run.registry, run.app.events(), task.task_id, "vol",
                           run.fixture.catalog(), c.outcome);
    // The first event comes from registering, the other two from the run, in that order.
    EXPECT_EQ(run.statuses(), (std::vector<std::string>{"queued", "running", c.status}));
    auto final_json = to_json(*run.registry->get(task.task_id));
    EXPECT_EQ(final_json["message"].dump(), c.message);
    EXPECT_EQ(final_json["progress"].dump(), c.progress);
    EXPECT_EQ(final_json["error"].dump(), c.error);
    EXPECT_EQ(final_json["result"].dump(), c.result);
    EXPECT_TRUE(final_json["finishedAt"].is_string());
    // The last event is built from the copy update() returned, so it must equal the stored record,
    // finishedAt included.
    EXPECT_EQ(final_json, run.app.events_copy().back().payload);
  }
}

TEST(DeleteVolumeTask, AnUnknownRecordSendsNothingButStillDeletes) {
  TaskRun run;
  bool ran = false;
  // update() returns nullopt for the unknown id and creates no record, so both reports are
  // skipped. The lambda assigns ran and returns true in one expression.
  run_delete_volume_task(run.registry, run.app.events(), "missing", "vol", run.fixture.catalog(),
                         [&](auto&, auto&) { return ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(run.app.events_copy().empty());
}

}  // namespace
}  // namespace velmor::tasks
