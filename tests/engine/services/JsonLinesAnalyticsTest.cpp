/*
 * Checks the analytics sink that appends each event to a file as one JSON object per line, by
 * reading the file back while sinks are open or after they have closed. Each fixture test gets its
 * own folder under the temporary directory, removed before and after. The clock and the level are
 * callbacks, so a test controls what is written. Other tests put a folder or a FIFO where the file
 * should be, and check the pair of sinks installed for the desktop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {

// A file that can't be opened gives an empty list, so a missing file shows up as a wrong line
// count rather than an exception.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class JsonLinesTest : public ::testing::Test {
 protected:
  // The process id and test name keep runs in parallel apart, and remove_all clears what an
  // earlier run with the same id left. The "sub" folder is not created here, so the sink has to
  // make the missing folders itself.
  JsonLinesTest() {
    dir = std::filesystem::temp_directory_path() / ("blobway-jsonl-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = dir / "sub" / JsonLinesAnalytics::FILE_NAME;
  }
  ~JsonLinesTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir, file;
  // Read by the clock callback through this, so changing it between events changes the next time
  // written.
  double now = 12.5;
};

}  // namespace

TEST_F(JsonLinesTest, EachEventIsOneFlushedLineWithServiceNameTimeAndLevel) {
  JsonLinesAnalytics sink(file.string(), "engine", [this] { return now; });
  sink.SetLevelSource([] { return std::optional<int>(7); });
  sink.LogEvent("win_7");
  EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"service":"engine","name":"win_7","time":12.5,"level":7})"}))
      << "readable while the sink is still open";
  now = 13.25;
  // An empty optional leaves the level field out of the line altogether, instead of writing a null
  // or a zero.
  sink.SetLevelSource([] { return std::optional<int>(); });
  sink.LogEvent("shop", "placement", "home");
  EXPECT_EQ(Lines(file).back(),
            R"({"service":"engine","name":"shop","param":"placement","value":"home","time":13.25})");
  EXPECT_EQ(sink.written(), 2);
}

TEST_F(JsonLinesTest, TwoSinksAndLaterRunsAppendToTheSameFile) {
  {
    // Both sinks hold the same path at once; neither may truncate the file or overwrite the
    // other's line.
    JsonLinesAnalytics engineSink(file.string(), "engine", [] { return 1.0; });
    JsonLinesAnalytics remoteSink(file.string(), "remote", [] { return 2.0; });
    engineSink.LogEvent("a");
    remoteSink.LogEvent("b");
  }
  JsonLinesAnalytics again(file.string(), "remote", [] { return 3.0; });
  again.LogEvent("c\xff");  // not UTF-8: still one readable line
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> services, names;
  for (const std::string& l : lines) {
    // parse throws on malformed text, so getting through the loop proves that each line is valid
    // JSON, the one with the bad byte included.
    const auto j = nlohmann::json::parse(l);
    services.push_back(j.at("service"));
    names.push_back(j.at("name"));
  }
  EXPECT_EQ(services, (std::vector<std::string>{"engine", "remote", "remote"}));
  EXPECT_EQ(names[1], "b");
}

TEST_F(JsonLinesTest, AnUnwritableFileIsReportedOnceAndTheDependencyCheckSaysUnavailable) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  LogCapture log;
  JsonLinesAnalytics sink(file.string(), "remote", [] { return 0.0; });
  EXPECT_NO_THROW(sink.LogEvent("a"));
  EXPECT_NO_THROW(sink.LogEvent("b"));
  EXPECT_EQ(log.CountContaining("JsonLinesAnalytics: " + file.string()), 1);
  // Starts as Available, the opposite of the expected answer, so the final check can't pass unless
  // the callback ran.
  DependencyCheckResult answer{DependencyStatus::Available, ""};
  int answers = 0;
  sink.CheckAndFixDependencies([&](const DependencyCheckResult& r) {
    answer = r;
    ++answers;
  });
  EXPECT_EQ(answers, 0) << "the answer comes with a later Pump";
  sink.Pump();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer.status, DependencyStatus::Unavailable);
}

TEST_F(JsonLinesTest, TheDesktopServicesWriteBothAnalyticsToTheDataFolderAndServeHouseAds) {
  World world(WorldConfig{.dataDir = dir.string()});
  InstallDesktopServices(world);
  EXPECT_NE(dynamic_cast<HouseAdService*>(&world.services().ads()), nullptr);
  world.services().analytics().LogEvent("lose_3");
  world.services().remoteAnalytics().LogEvent("Lose_Level_3");
  const std::vector<std::string> lines = Lines(dir / JsonLinesAnalytics::FILE_NAME);
  // Both sinks write to one file in call order; the service field tells their lines apart.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("service"), "engine");
  EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "Lose_Level_3");
}

// A FIFO in the file's place is refused at once (opening it for writing would wait for a reader,
// and the game with it): one line, and the events are dropped.
TEST_F(JsonLinesTest, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  LogCapture log;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The sink runs on its own thread so that a blocked open becomes a failed expectation after 10
  // seconds instead of a hung test run.
  std::thread writer([&] {
    JsonLinesAnalytics sink(file.string(), "engine", [] { return 0.0; });
    sink.LogEvent("a");
    sink.LogEvent("b");
    done.set_value();
  });
  const bool returned = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    // Lets the waiting writer go (a reader appears), so the test ends.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    // The reader stays open until the writer has finished; closing it sooner could leave the
    // writer on a pipe with no reader.
    finished.wait();
    ::close(reader);
  }
  writer.join();
  EXPECT_TRUE(returned) << "writing the events waited for a reader of the FIFO";
  // One line for two events: the refusal is reported the first time and not repeated.
  EXPECT_EQ(log.CountContaining("JsonLinesAnalytics: " + file.string()), 1) << log.Text();
  EXPECT_EQ(log.CountContaining("not a regular file"), 1) << log.Text();
}
