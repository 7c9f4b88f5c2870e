/*
 * Sends commands through a dispatcher over a test catalog and checks the answers. The helper's
 * text gives a result's JSON, or "ERR " and the quoted message, while call and call_json give the
 * answer itself, or nothing for an unknown name. Several tests swap a command's body through
 * CommandRegistrar before calling it, which works because adding a known name overwrites its
 * entry. Tests that depend on timing hold bodies or locks and wait on futures instead of sleeping.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <thread>

#include <future>

#include <stdexcept>

#include <fmt/format.h>

#include "testing/test_dispatch.h"

namespace velmor::commands {
namespace {

TEST(Dispatcher, NamesMatchExactly) {
  TestDispatch t;
  EXPECT_EQ(t.text("get_search_index_status"), R"({"filesReady":true,"foldersReady":true})");
  // Near misses: a capital letter, a trailing space and one letter too many, then an empty and an
  // unknown name.
  for (const char* name : {"Get_search_index_status", "get_search_index_status ",
                           "get_search_index_statuss", "", "nope"}) {
    EXPECT_FALSE(t.call(name).has_value()) << name;
  }
}

// Adding or removing a name, or changing a mode, has to be matched by the numbers here.
TEST(Dispatcher, TableHasFiftyFourCommandsTenOfThemAsync) {
  std::size_t async = 0;
  for (const auto& c : all_commands()) async += c.mode == Mode::kAsync ? 1 : 0;
  EXPECT_EQ(all_commands().size(), 54u);
  EXPECT_EQ(async, 10u);
  // Construction refuses a table with a name that has no body.
  EXPECT_NO_THROW(TestDispatch{});
}

TEST(Dispatcher, StoredTimesComeFromTheInjectedWallClock) {
  // Declared before t and so destroyed after it, since t is given a pointer to the clock.
  FakeWallClock clock;
  TestDispatch t(true, &clock);
  const std::string created = t.text("create_tag", R"({"request": {"name": "A"}})");
  EXPECT_NE(created.find(R"("createdAt":"2024-03-01T10:00:00+00:00")"), std::string::npos)
      << created;
  // 10:00:00 plus 1500 ms gives the 10:00:01.500 expected for the update, while the creation time
  // must stay as first stored. A whole second is written without a fraction.
  clock.advance(std::chrono::milliseconds(1500));
  const std::string updated = t.text("update_tag", R"({"request": {"id": 1, "name": "B"}})");
  EXPECT_NE(updated.find(R"("updatedAt":"2024-03-01T10:00:01.500+00:00")"), std::string::npos)
      << updated;
  EXPECT_NE(updated.find(R"("createdAt":"2024-03-01T10:00:00+00:00")"), std::string::npos)
      << updated;
}

TEST(Dispatcher, ArgumentErrors) {
  TestDispatch t;
  // Each row holds the complete answer, so the wording is fixed to the letter. The two
  // get_folder_id rows also show the order of reading: with no keys the volume is reported
  // missing, and once it is given, the folder path is.
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  } cases[] = {
      {"get_folder_id", "{}",
       "ERR \"invalid args `volumeUuid` for command `get_folder_id`: command get_folder_id "
       "missing required key volumeUuid\""},
      {"get_folder_id", R"({"volumeUuid": "v"})",
       "ERR \"invalid args `folderRelativePath` for command `get_folder_id`: command "
       "get_folder_id missing required key folderRelativePath\""},
      {"set_tray_icon_visible", R"({"visible": null})",
       "ERR \"invalid args `visible` for command `set_tray_icon_visible`: invalid type: null, "
       "expected a boolean\""},
      {"get_task_status", R"({"taskId": 5})",
       "ERR \"invalid args `taskId` for command `get_task_status`: invalid type: integer `5`, "
       "expected a string\""},
      {"read_preview", R"({"request": null})",
       "ERR \"invalid args `request` for command `read_preview`: invalid type: null, expected "
       "struct ReadPreviewRequest\""},
      {"open_path", R"({"request": 5})",
       "ERR \"invalid args `request` for command `open_path`: invalid type: integer `5`, "
       "expected struct QuickLookRequest\""},
      {"quick_look", "{}",
       "ERR \"invalid args `request` for command `quick_look`: command quick_look missing "
       "required key request\""},
      {"read_preview", R"({"request": ["/x"]})",
       "ERR \"invalid args `request` for command `read_preview`: invalid length 1, expected "
       "struct ReadPreviewRequest with 2 elements\""},
      {"quick_look", R"({"request": {"path": "/x", "other": {"a": []}}})",
       "ERR \"Quick Look is only available on macOS.\""},
      // Keys besides the command's own are ignored; a non-object has no keys.
      {"get_search_index_status", R"({"stray": [1, 2]})",
       R"({"filesReady":true,"foldersReady":true})"},
      {"get_task_status", "[\"x\"]",
       "ERR \"invalid args `taskId` for command `get_task_status`: command get_task_status "
       "missing required key taskId\""},
  };
  for (const auto& c : cases) EXPECT_EQ(t.text(c.command, c.args), c.answer) << c.command << c.args;
}

TEST(Dispatcher, RawBytesPayloadFailsTheFirstPayloadArgument) {
  TestDispatch t;
  // The last argument makes this a bytes payload. The error then speaks of the payload's kind
  // instead of a missing key, and names the first argument the body reads.
  auto a = t.call_json("get_folder_id", nullptr, true);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(),
            "\"invalid args `volumeUuid` for command `get_folder_id`: command get_folder_id "
            "expected a value for key volumeUuid but the IPC call used a bytes payload\"");
  // Commands without payload arguments are not affected.
  a = t.call_json("get_search_index_status", nullptr, true);
  // This body reads no key, so the kind of payload makes no difference to it.
  EXPECT_TRUE(a->ok);
}

TEST(Dispatcher, MissingStateIsReportedBeforeAnyKey) {
  // false leaves the dispatcher without an application state.
  TestDispatch t(false);
  auto a = t.call("get_folder_id");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->ok);
  EXPECT_NE(a->text().find("`state`"), std::string::npos) << a->text();
  EXPECT_NE(a->text().find("get_folder_id"), std::string::npos) << a->text();
  // The call sent no arguments either, so the volume key is missing too; that the text does not
  // mention it shows the state is asked for first.
  EXPECT_EQ(a->text().find("volumeUuid"), std::string::npos) << a->text();
  // hide needs the state, show does not.
  EXPECT_NE(t.text("hide_main_window").find("`state`"), std::string::npos);
  EXPECT_EQ(t.text("show_main_window"), "null");
  // Async commands take the same road on the pool.
  EXPECT_NE(t.text("vacuum_catalog").find("`state`"), std::string::npos);
}

TEST(Dispatcher, ErrorAnswersAreTheOutermostMessageOnly) {
  TestDispatch t;
  // The folder in this path does not exist. Making the catalog object still succeeds, and the
  // failure appears when the command opens the database.
  auto broken = std::make_shared<state::AppState>(db::Catalog(t.fixture.dir() / "no/such/dir/x.db"),
                                                  t.fixture.dir().path());
  t.dispatcher.set_state(broken);
  const std::string answer = t.text("vacuum_catalog");
  // The message names the file and the system's reason; SQLite's own text
  // stays in the cause.
  EXPECT_EQ(answer, fmt::format("ERR \"Cannot open database {}: No such file or directory\"",
                                (t.fixture.dir() / "no/such/dir/x.db").string()));
  EXPECT_EQ(answer.find("unable to open"), std::string::npos) << answer;
}

TEST(Dispatcher, AsyncFaultStillAnswers) {
  TestDispatch t;
  // A runtime_error is not an Error, and this command is async, so run answers with the fault
  // text. The check below leaves out the job number, which depends on earlier faults in the same
  // process.
  CommandRegistrar(t.dispatcher).add("vacuum_catalog", [](CallContext&) -> OutJson {
    throw std::runtime_error("boom");
  });
  const std::string answer = t.text("vacuum_catalog");
  EXPECT_NE(answer.find("unhandled fault: boom"), std::string::npos) << answer;
}

TEST(Dispatcher, AnEmbeddedNulIsShownEscapedNotCutOff) {
  TestDispatch t;
  t.fixture.add_volume("v1");
  // The length is given because a bare literal would end at the NUL.
  const std::string nul_path("a\0b", 3);
  struct Case {
    const char* command;
    nlohmann::json args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"get_task_status", {{"taskId", nul_path}}, "Task a\\0b not found"},
      {"delete_folder",
       {{"volumeUuid", "v1"}, {"folderRelativePath", nul_path}},
       "Path not found: a\\0b"},
  };
  for (const auto& c : cases) {
    auto a = t.call_json(c.command, c.args);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ok);
    // value is the message before JSON quoting, so it has a single backslash.
    EXPECT_EQ(a->value, c.error) << c.command;
  }
  // An Error from an async command is no fault: the expected text has no job number.
  CommandRegistrar(t.dispatcher).add("vacuum_catalog", [](CallContext&) -> OutJson {
    throw Error(std::string("x\0y", 3));
  });
  // text quotes the message as JSON, which doubles the backslash; the literal then needs four of
  // them to stand for two.
  EXPECT_EQ(t.text("vacuum_catalog"), "ERR \"x\\\\0y\"");
}

TEST(Dispatcher, OnWorkersASlowCommandHoldsUpNoOther) {
  TestDispatch t;
  // Keeps the slow body waiting until the test sets it, so the order of events does not depend on
  // how fast the threads run.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<std::thread::id> slow_thread;
  // The body refers to the test's local variables, so its answer has to be collected before the
  // test returns.
  CommandRegistrar(t.dispatcher).add("get_note", [&](CallContext&) -> OutJson {
    slow_thread.set_value(std::this_thread::get_id());
    released.wait();
    return "slow";
  });
  const auto on_worker = [&](const char* command) {
    // A promise can only be moved, while a callback may be copied; the shared pointer lets the
    // copies set the same one.
    auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    Invocation inv{command, nlohmann::json::object(), false,
                   [answer](Answer a) { answer->set_value(std::move(a)); }};
    EXPECT_TRUE(t.dispatcher.dispatch_on_worker(std::move(inv)));
    return future;
  };
  // Both are kSync commands: neither runs on the caller's thread.
  auto slow = on_worker("get_note");
  // Blocks until the slow body has started, so a worker is really occupied when the second command
  // is sent.
  EXPECT_NE(slow_thread.get_future().get(), std::this_thread::get_id());
  auto quick = on_worker("list_tags");
  // Comes before release is set: if the quick command had to wait for the slow one, the test would
  // hang here.
  EXPECT_TRUE(quick.get().ok);
  release.set_value();
  EXPECT_EQ(slow.get().value, "slow");
  // Its callback fails the test if called, since an unknown name must be left to the caller.
  Invocation unknown{"nope", nlohmann::json::object(), false, [](Answer) { ADD_FAILURE(); }};
  EXPECT_FALSE(t.dispatcher.dispatch_on_worker(std::move(unknown)));
}

// The tests' calls take the product's one path: a kSync command too is
// answered from a worker of the pool, never on the caller's thread.
TEST(Dispatcher, TestCallsTakeTheProductsPath) {
  TestDispatch t;
  for (const char* command : {"list_tags", "get_note", "get_task_status"}) {
    std::thread::id body_thread;
    CommandRegistrar(t.dispatcher).add(command, [&](CallContext&) -> OutJson {
      body_thread = std::this_thread::get_id();
      return nullptr;
    });
    ASSERT_TRUE(t.call(command));
    // A default id belongs to no thread, so this first check proves that the replaced body ran at
    // all; the next one proves where.
    EXPECT_NE(body_thread, std::thread::id()) << command;
    EXPECT_NE(body_thread, std::this_thread::get_id()) << command;
  }
}

// Writes sent while another connection holds the write lock (as an import
// does) wait in line without taking the workers: a read sent after seventy of
// them is answered at once, and every write lands once the lock is free.
TEST(Dispatcher, WaitingWritesQueueAndLeaveTheWorkersToReads) {
  TestDispatch t;
  auto holder = t.fixture.connect();
  // IMMEDIATE takes SQLite's write lock at once instead of at the first write, and the lock is
  // held until the COMMIT below.
  holder.exec("BEGIN IMMEDIATE");
  holder.exec("INSERT INTO tags (name, created_at, updated_at) VALUES ('held', 'x', 'x')");
  // Returns a future without waiting for it, so the test can go on sending while earlier commands
  // are stuck.
  const auto on_worker = [&](const std::string& command, nlohmann::json args) {
    auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    Invocation inv{command, std::move(args), false,
                   [answer](Answer a) { answer->set_value(std::move(a)); }};
    EXPECT_TRUE(t.dispatcher.dispatch_on_worker(std::move(inv)));
    return future;
  };
  std::vector<std::future<Answer>> writes;
  for (int i = 0; i < 70; ++i) {
    writes.push_back(on_worker("create_tag", {{"request", {{"name", fmt::format("t{}", i)}}}}));
  }
  auto read = on_worker("list_volumes", nlohmann::json::object());
  // Far below the writes' busy time-out: the read does not wait for them.
  ASSERT_EQ(read.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  EXPECT_TRUE(read.get().ok);
  holder.exec("COMMIT");
  // Waiting for every answer first makes sure that the count below sees finished writes.
  for (auto& w : writes) EXPECT_TRUE(w.get().ok);
  // The 70 tags sent plus the one the holder inserted.
  EXPECT_EQ(t.fixture.count("SELECT COUNT(*) FROM tags"), 71);
}

TEST(Dispatcher, AnswersWriteInvalidUtf8AsReplacement) {
  TestDispatch t;
  const std::string answer = t.text("get_task_status", "{\"taskId\": \"x\"}");
  EXPECT_EQ(answer, "ERR \"Task x not found\"");
  // The byte 0xFF cannot occur in UTF-8. It is passed as a ready JSON value because the parser
  // would reject it in text, and the answer shows U+FFFD, the bytes EF BF BD, in its place.
  auto a = t.call_json("get_task_status", nlohmann::json{{"taskId", std::string("a\xff")}});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "\"Task a\xEF\xBF\xBD not found\"");
}

}  // namespace
}  // namespace velmor::commands
