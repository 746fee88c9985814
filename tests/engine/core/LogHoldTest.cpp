/*
 * Checks that lines logged under a LogHold stay out of the capture until they are written, across
 * threads and with one hold inside another.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

namespace {

std::vector<std::string> Texts(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const LogLine& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace

TEST(LogHold, AHelperThreadsLinesWaitForTheThreadThatWritesThem) {
  LogCapture capture;
  std::vector<LogLine> held;
  std::thread helper([&held] {
    // Made on the helper thread, because a hold acts on the thread that creates it.
    LogHold hold;
    Log::Error("helper: first");
    Log::Info("helper: second");
    // Taken before the hold ends, which would otherwise write the lines from this thread.
    held = hold.Take();
  });
  // The join must come before held is read, as the helper fills it.
  helper.join();
  Log::Warning("main");  // the main thread holds nothing back
  EXPECT_EQ(Texts(capture.Lines()), std::vector<std::string>{"main"});
  ASSERT_EQ(Texts(held), (std::vector<std::string>{"helper: first", "helper: second"}));
  EXPECT_EQ(held[0].level, LogLevel::Error);
  LogHold::Write(held);
  EXPECT_EQ(Texts(capture.Lines()), (std::vector<std::string>{"main", "helper: first", "helper: second"}));
  EXPECT_TRUE(capture.Has(LogLevel::Info, "helper: second"));
}

TEST(LogHold, LinesNotTakenAreWrittenWhenTheHoldEndsToTheHoldAroundIt) {
  LogCapture capture;
  {
    LogHold outer;
    {
      LogHold inner;
      Log::Info("kept by the inner hold");
    }
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(Texts(outer.Take()), std::vector<std::string>{"kept by the inner hold"});
    Log::Info("left in the outer hold");
  }
  // The first line is missing because Take removed it and nobody wrote it.
  EXPECT_EQ(Texts(capture.Lines()), std::vector<std::string>{"left in the outer hold"});
}
