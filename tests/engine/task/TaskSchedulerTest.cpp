/*
 * Drives a World frame by frame and checks when coroutine tasks started on a component resume, in
 * what order, and when their frames are destroyed. The small coroutines at the top report through
 * pointers to logs, counters and flags owned by the tests, so these must outlive the tasks.
 * StartCoroutine runs a task's body at once up to its first wait; later steps happen inside
 * RunFrame, RunFrames or RunSeconds. The tests then compare the log or counters with the frame
 * count, and usually ask the scheduler's RunningCount whether anything is left. Stopping,
 * deactivation, destruction and exceptions are tried both between steps and from inside a running
 * body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/task/TaskScheduler.h"

using namespace engine;

namespace {

// One step at 60 frames per second. Waits are checked by counting frames: 2 s is 120 of them, so
// frame 119 must still be waiting.
constexpr double FRAME = 1.0 / 60.0;

using Log_ = std::vector<std::string>;

// Marks the destruction of the coroutine frame it lives in.
struct Guard {
  // Not owned. It is written when the coroutine frame is destroyed, so the flag has to outlive the
  // task.
  bool* gone;
  ~Guard() { *gone = true; }
};

// Counts instead of setting a flag, so a task resumed twice would show as 2.
Task AfterGameSeconds(float seconds, int* done) {
  co_await WaitForSeconds{seconds};
  ++*done;
}

// Same shape as AfterGameSeconds, but its wait is measured in real time and so is not held by a
// time scale of 0.
Task AfterRealSeconds(float seconds, int* done) {
  co_await WaitForSecondsRealtime{seconds};
  ++*done;
}

// Logs after each kind of wait, so that mixed with the host's update, late and render entries the
// log shows where in a frame each resume lands.
Task Phases(Log_* log) {
  log->push_back("task begins");
  co_await NextFrame{};
  log->push_back("after next frame");
  co_await EndOfFrame{};
  log->push_back("end of frame");
  co_await NextFrame{};
  log->push_back("after next frame again");
}

Task Inner(Log_* log) {
  log->push_back("inner begins");
  co_await NextFrame{};
  log->push_back("inner ends");
}

// There is no wait of its own between the two awaits. The frame that ends the first Inner
// therefore also logs "outer continues" and begins the second Inner, and the whole task takes two
// frames.
Task Outer(Log_* log) {
  log->push_back("outer begins");
  co_await Inner(log);
  log->push_back("outer continues");
  co_await Inner(log);
  log->push_back("outer ends");
}

// The guard is a local of the body, so gone turns true when this frame is destroyed, whether the
// wait ended or the task was stopped in the middle of it.
Task Sleeper(bool* gone) {
  Guard g{gone};
  co_await WaitForSeconds{100};
}

// Holds two nested frames while it sleeps. Ending the outer task must destroy both, which the
// separate flags show, and continued must stay 0 because the code after the await is not reached.
Task SleepsInside(bool* outerGone, bool* innerGone, int* continued) {
  Guard g{outerGone};
  co_await Sleeper(innerGone);
  ++*continued;
}

// Destroys its own object before its first wait; touches nothing of it afterwards.
Task DestroysItsObject(GameObject* obj, bool* gone, int* continued) {
  // Built before the object is destroyed, so the end of this frame is still recorded when the task
  // is stopped at the wait below.
  Guard g{gone};
  World::Current().DestroyImmediate(*obj);
  // The body is still executing when its object goes, so the task can end no earlier than here,
  // where it suspends.
  co_await NextFrame{};
  ++*continued;
}

// Waits once before throwing, so the exception leaves the body while the scheduler is resuming it
// and not during StartCoroutine.
Task Throws() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

// Deactivates its object before its first wait.
Task DeactivatesItsObject(GameObject* obj, Log_* log) {
  log->push_back("inner deactivates");
  // Stops the tasks of this object, including this one and whichever task started it. Both bodies
  // may still be running, and each goes on until its next wait.
  obj->SetActive(false);
  co_await NextFrame{};
  log->push_back("inner never");
}

// Keeps bytes of its own across two waits and counts the times they are still all its mark
// (frames made from the room of ended ones must not overlap the frames alive beside them).
template <std::size_t Bytes>
Task KeepsItsBytes(char mark, int* intact) {
  // Used after a wait, so the array lives in the coroutine frame and Bytes sets how large that
  // frame is.
  std::array<char, Bytes> bytes;
  bytes.fill(mark);
  co_await NextFrame{};
  if (std::all_of(bytes.begin(), bytes.end(), [mark](char b) { return b == mark; })) ++*intact;
  // Writes the whole array again while tasks of the next wave are alive, so an overlapping frame
  // would have its own mark damaged and fail its check.
  bytes.fill(mark);
  co_await NextFrame{};
  if (std::all_of(bytes.begin(), bytes.end(), [mark](char b) { return b == mark; })) ++*intact;
}

struct Host : Component {
  ENGINE_COMPONENT(Host)
 public:
  Log_ log;
  // Filled in by the test from StartCoroutine's result, so it is not yet valid during the task's
  // first step.
  TaskHandle handle;
  bool gone = false;
  // One-shot switch: Update clears it before starting the task, so later frames log only their own
  // entries.
  bool startInUpdate = false;

  void Update() override {
    log.push_back("update");
    if (startInUpdate) {
      startInUpdate = false;
      StartCoroutine(Phases(&log));
    }
  }
  void LateUpdate() override { log.push_back("late"); }

  // Waits once before using handle, because StartCoroutine returns the handle only after the first
  // step has run.
  Task StopsItselfLater() {
    Guard g{&gone};
    log.push_back("a");
    co_await NextFrame{};
    // Called from the body it stops. The frame is kept until the next co_await, which is why the
    // following log line and the access to log are still reached.
    StopCoroutine(handle);
    log.push_back("runs on to its next wait");
    co_await NextFrame{};
    log.push_back("never");
  }
  // Starts a task whose first step deactivates this object, which stops this task as well
  // while its body is still running.
  Task StartsADeactivatingTask(bool waitFirst) {
    Guard g{&gone};
    // With waitFirst the rest runs when a frame resumes the task; without it everything up to the
    // later wait runs inside StartCoroutine, before the caller has a handle.
    if (waitFirst) co_await NextFrame{};
    log.push_back("outer starts inner");
    // The inner task runs to its own wait before this returns, so the object is already inactive
    // when the next line logs.
    StartCoroutine(DeactivatesItsObject(&gameObject(), &log));
    log.push_back("outer runs on to its next wait");
    co_await NextFrame{};
    log.push_back("outer never");
  }
  // Stops itself during its first step, when its starter has no handle yet, so the stop has to be
  // remembered until the wait is reached.
  Task StopsAllAtOnce() {
    Guard g{&gone};
    StopAllCoroutines();
    log.push_back("runs on to its first wait");
    co_await NextFrame{};
    log.push_back("never");
  }
};

// Gives each test a fresh World with one scene and an active object carrying a Host.
class TaskSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().CreateScene("Test");
    host = &world.CreateObject("Host").AddComponent<Host>();
  }
  World world;
  // Owned by the world through its object; it dangles once that object or component is destroyed.
  Host* host = nullptr;
};

}  // namespace

TEST_F(TaskSchedulerTest, WaitsForSecondsResumeOnceTwoSecondsHavePassed) {
  int game = 0, real = 0;
  host->StartCoroutine(AfterGameSeconds(2, &game));
  host->StartCoroutine(AfterRealSeconds(2, &real));
  // 119 frames make about 1.983 s, just short of both waits, and the single frame after them
  // reaches 2 s.
  world.RunFrames(119);
  EXPECT_EQ(game + real, 0);
  world.RunFrame(FRAME);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsRun) {
  int game = 0, real = 0;
  host->StartCoroutine(AfterGameSeconds(2, &game));
  host->StartCoroutine(AfterRealSeconds(2, &real));
  // Set after both waits have begun. The five seconds that follow are enough for the real-time
  // wait and must add nothing to the game-time one.
  Time::SetTimeScale(0);
  world.RunSeconds(5);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  // The frozen time must not have counted, so the game wait still needs its full 120 frames: 119
  // here and one more.
  world.RunFrames(119);
  EXPECT_EQ(game, 0);
  world.RunFrame(FRAME);
  EXPECT_EQ(game, 1);
}

TEST_F(TaskSchedulerTest, NextFrameResumesAfterTheNextUpdateAndEndOfFrameAfterRendering) {
  // Starting from inside Update shows that NextFrame means the following frame even though this
  // frame's resume point is still to come. The EndOfFrame wait, entered in frame 2 before
  // rendering, ends in that same frame.
  host->startInUpdate = true;
  auto render = [&] { host->log.push_back("render"); };
  world.RunFrame(FRAME, render);
  world.RunFrame(FRAME, render);
  world.RunFrame(FRAME, render);
  EXPECT_EQ(host->log, (Log_{"update", "task begins", "late", "render",                       // frame 1
                             "update", "after next frame", "late", "render", "end of frame",  // frame 2
                             "update", "after next frame again", "late", "render"}));         // frame 3
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, AnAwaitedTaskRunsToItsEndBeforeItsCallerContinues) {
  Log_ log;
  host->StartCoroutine(Outer(&log));
  // No frame has run yet: the start alone carries both bodies to Inner's first wait.
  EXPECT_EQ(log, (Log_{"outer begins", "inner begins"}));
  world.RunFrame(FRAME);
  EXPECT_EQ(log, (Log_{"outer begins", "inner begins", "inner ends", "outer continues", "inner begins"}));
  world.RunFrame(FRAME);
  EXPECT_EQ(log.back(), "outer ends");
  EXPECT_EQ(log.size(), 7u);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, ATaskEndsWithItsFrameDestroyedWhenItsObjectIsDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    // A separate world for each case, since one pass destroys the objects the other only
    // deactivates.
    World w;
    w.scenes().CreateScene("Test");
    GameObject& parent = w.CreateObject("Parent");
    // The host sits on a child while the test acts on the parent, so the effect has to travel down
    // the hierarchy to reach the task.
    Host& h = w.CreateObject("Child", &parent.transform()).AddComponent<Host>();
    bool outerGone = false, innerGone = false;
    int continued = 0;
    h.StartCoroutine(SleepsInside(&outerGone, &innerGone, &continued));
    w.RunFrames(3);
    EXPECT_FALSE(outerGone);
    if (destroy) {
      Destroy(parent);
      // Destroy takes effect during a frame, so one has to run before the guards are checked.
      // Deactivation ends the tasks at once and needs none.
      w.RunFrame(FRAME);
    } else {
      parent.SetActive(false);
    }
    EXPECT_TRUE(outerGone) << (destroy ? "destroyed" : "deactivated");
    EXPECT_TRUE(innerGone) << (destroy ? "destroyed" : "deactivated");
    EXPECT_EQ(w.tasks().RunningCount(), 0u);
    if (!destroy) {
      // Activating the object again must not revive the task. At scale 100, two seconds of frames
      // give 200 s of game time, so a surviving wait would have ended.
      parent.SetActive(true);
      Time::SetTimeScale(100);
      w.RunSeconds(2);  // well past the 100 s wait
      EXPECT_EQ(continued, 0);
    }
  }
}

TEST_F(TaskSchedulerTest, StopCoroutineEndsOnlyTheNamedTask) {
  bool outerGone = false, innerGone = false;
  int continued = 0, other = 0;
  // The handle names the outer task. The Sleeper it awaits has no handle of its own here and must
  // go with it.
  TaskHandle h = host->StartCoroutine(SleepsInside(&outerGone, &innerGone, &continued));
  host->StartCoroutine(AfterGameSeconds(0.5f, &other));
  EXPECT_TRUE(world.tasks().IsRunning(h));
  host->StopCoroutine(h);
  EXPECT_TRUE(outerGone);
  EXPECT_TRUE(innerGone);
  EXPECT_FALSE(world.tasks().IsRunning(h));
  world.RunSeconds(1);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(continued, 0);
}

TEST_F(TaskSchedulerTest, ATaskStoppingItselfRunsOnToItsNextWaitAndNoFurther) {
  host->handle = host->StartCoroutine(host->StopsItselfLater());
  world.RunFrames(3);
  // With three frames that is 8 entries; the task lines are "a" and the one written after the
  // stop.
  EXPECT_EQ(host->log.size(), 2u * 3 + 2);  // update and late per frame, two task lines
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "runs on to its next wait"), 1);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "never"), 0);
  EXPECT_TRUE(host->gone);
  EXPECT_FALSE(world.tasks().IsRunning(host->handle));
}

TEST_F(TaskSchedulerTest, ATaskStoppingAllTasksOfItsComponentBeforeItsFirstWaitStopsToo) {
  TaskHandle h = host->StartCoroutine(host->StopsAllAtOnce());
  EXPECT_EQ(host->log, (Log_{"runs on to its first wait"}));
  EXPECT_TRUE(host->gone);
  EXPECT_FALSE(world.tasks().IsRunning(h));
  world.RunFrames(2);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "never"), 0);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, ATaskDestroyingItsObjectBeforeItsFirstWaitEndsThere) {
  GameObject& doomed = world.CreateObject("Doomed");
  Host& h = doomed.AddComponent<Host>();
  bool gone = false;
  int continued = 0;
  // After this line doomed and h refer to destroyed objects, so the checks below use only locals
  // and the world.
  h.StartCoroutine(DestroysItsObject(&doomed, &gone, &continued));
  EXPECT_TRUE(gone);
  world.RunFrames(2);
  EXPECT_EQ(continued, 0);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, AFailingTaskIsLoggedAndEndsAndAnInactiveObjectRunsNone) {
  LogCapture cap;
  host->StartCoroutine(Throws());
  world.RunFrame(FRAME);
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Timed task failed: boom"));
  EXPECT_EQ(world.tasks().RunningCount(), 0u);

  // The same component is now on an inactive object: the start is refused with a warning and an
  // empty handle, and the counter stays 0.
  host->gameObject().SetActive(false);
  int done = 0;
  TaskHandle h = host->StartCoroutine(AfterGameSeconds(0, &done));
  EXPECT_FALSE(h);
  EXPECT_TRUE(cap.Has(LogLevel::Warning, "A timed task was started on an inactive object; it does not run"));
  EXPECT_EQ(done, 0);
}

TEST_F(TaskSchedulerTest, ATaskWhoseNestedStartStopsItRunsOnToItsNextWaitAndNoFurther) {
  // The outer task is resumed by a frame, or still in the first step its start runs.
  for (bool waitFirst : {true, false}) {
    World w;
    w.scenes().CreateScene("Test");
    Host& h = w.CreateObject("Host").AddComponent<Host>();
    h.StartCoroutine(h.StartsADeactivatingTask(waitFirst));
    w.RunFrames(2);
    // The number of update and late entries depends on whether a frame ran before the
    // deactivation. Without them both cases must leave the same log.
    std::erase_if(h.log, [](const std::string& l) { return l == "update" || l == "late"; });
    EXPECT_EQ(h.log, (Log_{"outer starts inner", "inner deactivates", "outer runs on to its next wait"}));
    EXPECT_TRUE(h.gone) << waitFirst;
    EXPECT_EQ(w.tasks().RunningCount(), 0u);
  }
}

namespace {

// Starts a task on itself from OnDestroy (its object is still active when only the component
// goes).
struct StartsInOnDestroy : Component {
  ENGINE_COMPONENT(StartsInOnDestroy)
 public:
  int* resumed = nullptr;
  // Reaches resumed through the component, so running on after the component's end would read a
  // destroyed object. The task must therefore be dropped at its wait.
  Task Later() {
    co_await NextFrame{};
    ++*resumed;
  }
  void OnDestroy() override { StartCoroutine(Later()); }
};

}  // namespace

TEST_F(TaskSchedulerTest, ATaskStartedByADestroyedComponentsOnDestroyNeverRuns) {
  int resumed = 0;
  auto& c = host->gameObject().AddComponent<StartsInOnDestroy>();
  c.resumed = &resumed;
  // Only the component goes and the object stays active, so the refusal for inactive objects
  // cannot be what stops the task.
  Destroy(c);
  world.RunFrames(3);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}

TEST_F(TaskSchedulerTest, TasksStartedWhereOthersEndedKeepTheirOwnFrames) {
  // Frames of sizes side by side in and beyond the reused room, started in waves so that each
  // wave takes the room of frames of the wave before, some of other sizes.
  auto startWave = [this](int wave, int* intact) {
    // Wave 0 uses the letters a to e, wave 1 f to j, and so on up to t. No two tasks share a mark,
    // so bytes written by any other frame are noticed.
    char mark = static_cast<char>('a' + wave * 5);
    host->StartCoroutine(KeepsItsBytes<8>(mark++, intact));
    host->StartCoroutine(KeepsItsBytes<120>(mark++, intact));
    host->StartCoroutine(KeepsItsBytes<500>(mark++, intact));
    host->StartCoroutine(KeepsItsBytes<1000>(mark++, intact));
    host->StartCoroutine(KeepsItsBytes<3000>(mark++, intact));
  };
  int intact = 0;
  for (int wave = 0; wave < 4; ++wave) {
    // Each task lasts two frames. Wave 0 ends in the second RunFrame, so wave 2 starts in the room
    // it left while wave 1 is still waiting.
    startWave(wave, &intact);
    world.RunFrame(FRAME);  // the earlier wave ends while this one is alive
  }
  world.RunFrames(3);
  // 4 waves of 5 tasks with 2 checks each give 40; one damaged array would lower the count.
  EXPECT_EQ(intact, 4 * 5 * 2);
  EXPECT_EQ(world.tasks().RunningCount(), 0u);
}
