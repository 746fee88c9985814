// The main of the engine's test binaries: keeps the log quiet on the console (tests capture what
// they need) and runs GoogleTest. It links the engine alone, so an engine test cannot lean on
// the game.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
