// Display for the windowed tests: the DISPLAY the tests run under, or an Xvfb server started
// for this test process (stopped when it exits). Tests that need a window skip when neither is
// available.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sdltest {

inline pid_t& XvfbPid() {
  static pid_t pid = 0;
  return pid;
}

inline void StopXvfb() {
  if (XvfbPid() > 0) {
    kill(XvfbPid(), SIGTERM);
    waitpid(XvfbPid(), nullptr, 0);
    XvfbPid() = 0;
  }
}

// Keeps SDL's video (and with it the X connection and the GL driver) up for the whole test
// process: windows come and go quickly, and the driver's own allocations stay attributable when
// the leak checker of a sanitized build looks at them at exit.
inline bool HoldVideo() {
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// True when a display is there (DISPLAY was set, or an Xvfb could be started and DISPLAY now
// names it) and SDL can use it.
inline bool EnsureDisplay() {
  static int state = -1;  // -1 unknown, 0 none, 1 available
  if (state >= 0) return state == 1;
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return (state = HoldVideo() ? 1 : 0) == 1;
  int fds[2];
  if (pipe(fds) != 0) return (state = 0) == 1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return (state = 0) == 1;
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    return (state = 0) == 1;
  }
  XvfbPid() = pid;
  std::atexit(StopXvfb);
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return (state = HoldVideo() ? 1 : 0) == 1;
}

}  // namespace sdltest

#define REQUIRE_DISPLAY()                                                             \
  do {                                                                                \
    if (!sdltest::EnsureDisplay()) GTEST_SKIP() << "no display and no Xvfb to start"; \
  } while (0)
