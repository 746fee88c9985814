/*
 * Sends each line to stderr and to the registered sinks, whose list and echo settings sit in one
 * process-wide state behind a mutex. A LogHold on the writing thread comes first: it keeps the
 * line until Take or its own end. LogCapture is a plain sink that stores lines for counting.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel echoLevel = LogLevel::Info;
  bool echo = true;
};

// Built on first use, so logging from another file's static initialiser works.
LogState& State() {
  static LogState state;
  return state;
}

// The innermost LogHold of this thread, if any.
thread_local LogHold* tHold = nullptr;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  if (tHold) {
    tHold->Hold(std::move(line));
    return;
  }
  // The sinks are copied and called after the lock is released: the mutex is not recursive, so a
  // sink that logs or calls RemoveSink would otherwise deadlock.
  std::vector<Sink> sinks;
  bool echo;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    echo = s.echo && level >= s.echoLevel;
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  if (echo) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
  for (auto& sink : sinks) sink(line);
}

void Log::SetEchoLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().echoLevel = level;
}

void Log::SetEcho(bool on) {
  std::lock_guard lock(State().mutex);
  State().echo = on;
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogHold::LogHold() : outer_(tHold) { tHold = this; }

LogHold::~LogHold() {
  // The outer hold is restored first; otherwise Write would append to the very lines_ it is
  // walking. In a nested hold the lines then pass to the outer one.
  tHold = outer_;
  Write(lines_);
}

// Leaves lines_ empty, so the destructor does not write them again.
std::vector<LogLine> LogHold::Take() { return std::exchange(lines_, {}); }

void LogHold::Write(const std::vector<LogLine>& lines) {
  for (const LogLine& l : lines) Log::Write(l.level, l.text);
}

LogCapture::LogCapture() {
  // The sink captures this, so the destructor has to remove it.
  sinkId_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text == text) ++n;
  return n;
}

int LogCapture::CountContaining(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
