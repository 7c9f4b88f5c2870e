/*
 * Drives the two task commands through the test dispatcher, from the request text to the answer
 * text. A deletion is answered while its work may still be waiting or running on the write lane,
 * so the tests call wait_idle before they read the final record or the full list of events. The
 * task registry in the shared state and the events kept by the test app are the two places where
 * results are checked.
 */
#include <gtest/gtest.h>

#include "testing/test_dispatch.h"

namespace velmor::commands {
namespace {

TEST(TaskCommands, DeleteVolumeAsyncReportsQueuedRunningCompleted) {
  TestDispatch t;
  t.fixture.add_volume("vol-1");
  auto started = nlohmann::json::parse(t.text("delete_volume_async", R"({"volumeUuid": "vol-1"})"));
  const std::string id = started["taskId"];
  // The queued event goes out before the answer.
  ASSERT_FALSE(t.app.events_copy().empty());
  // Index 0 holds even if the worker has already added its own events, since registering the task
  // comes before the submit.
  EXPECT_EQ(t.app.events_copy()[0].payload["status"], "queued");
  t.dispatcher.wait_idle();

  std::vector<std::string> statuses;
  for (const auto& e : t.app.events_copy()) {
    EXPECT_EQ(e.name, "velmor://task-progress");
    EXPECT_EQ(e.payload["taskId"], id);
    statuses.push_back(e.payload["status"]);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"queued", "running", "completed"}));
  auto final_record =
      nlohmann::json::parse(t.text("get_task_status", R"({"taskId": ")" + id + "\"}"));
  EXPECT_EQ(final_record["message"], "Completed");
  EXPECT_EQ(final_record["result"], true);
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM volumes"), 0);
}

TEST(TaskCommands, UnknownOrAlteredIdsAreNotFound) {
  TestDispatch t;
  // No volume has this id, yet a task is registered and runs to its end: progress 100 with result
  // false.
  auto started = nlohmann::json::parse(t.text("delete_volume_async", R"({"volumeUuid": "none"})"));
  t.dispatcher.wait_idle();
  std::string id = started["taskId"];
  std::string upper = id;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The look-up neither folds case nor trims, and the error repeats the id exactly as it was sent.
  for (const std::string& probe : {upper, " " + id, std::string("nope")}) {
    EXPECT_EQ(t.text("get_task_status", nlohmann::json{{"taskId", probe}}.dump()),
              "ERR \"Task " + probe + " not found\"");
  }
  auto record = nlohmann::json::parse(t.text("get_task_status", R"({"taskId": ")" + id + "\"}"));
  EXPECT_EQ(record["message"], "Volume not found");
  EXPECT_EQ(record["result"], false);
  EXPECT_EQ(record["progress"], 100.0);
}

TEST(TaskCommands, TwoTasksForOneVolumeGetTheirOwnIds) {
  TestDispatch t;
  auto a = nlohmann::json::parse(t.text("delete_volume_async", R"({"volumeUuid": "v"})"));
  auto b = nlohmann::json::parse(t.text("delete_volume_async", R"({"volumeUuid": "v"})"));
  t.dispatcher.wait_idle();
  EXPECT_NE(a["taskId"], b["taskId"]);
  // Finished tasks keep their records, so both still count here.
  EXPECT_EQ(t.state->tasks->size(), 2u);
}

TEST(TaskCommands, ArgumentErrorRegistersNothing) {
  TestDispatch t;
  EXPECT_EQ(t.text("delete_volume_async", R"({"volumeUuid": 3})"),
            "ERR \"invalid args `volumeUuid` for command `delete_volume_async`: invalid type: "
            "integer `3`, expected a string\"");
  // The argument is read before the task is registered, so a wrong type leaves no record, no event
  // and nothing to wait for.
  EXPECT_EQ(t.state->tasks->size(), 0u);
  EXPECT_TRUE(t.app.events_copy().empty());
}

}  // namespace
}  // namespace velmor::commands
