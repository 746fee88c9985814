// The main of every test binary: registers the game's types once, keeps the log quiet on the
// console (tests capture what they need) and runs GoogleTest.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  game::RegisterGameTypes();
  return RUN_ALL_TESTS();
}
