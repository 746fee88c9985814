// The engine's log: information, warning and error lines, written to stderr and to any attached
// sinks. Tests attach a LogCapture to read the lines back. Process-wide: a log is not game state.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not echoed to stderr (sinks still get them). Default Info.
  static void SetEchoLevel(LogLevel level);
  static void SetEcho(bool on);

  using Sink = std::function<void(const LogLine&)>;
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Holds back the lines written on the thread that made it, while it lives (RAII): they are neither
// echoed nor given to the sinks until Take hands them over (lines not taken are written when the
// hold ends). Work done on a helper thread logs through the thread that waits for it, so sinks
// (which are not thread-safe) see one thread at a time.
class LogHold {
 public:
  LogHold();
  ~LogHold();
  LogHold(const LogHold&) = delete;
  LogHold& operator=(const LogHold&) = delete;

  // The lines held so far, in order (the hold stays in place).
  std::vector<LogLine> Take();
  // Writes lines as if logged now (on the calling thread).
  static void Write(const std::vector<LogLine>& lines);

 private:
  friend class Log;
  void Hold(LogLine line) { lines_.push_back(std::move(line)); }

  std::vector<LogLine> lines_;
  LogHold* outer_ = nullptr;
};

// Collects every line written while it lives (RAII).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines of that level whose text equals text exactly.
  int Count(LogLevel level, std::string_view text) const;
  // Number of lines of any level that contain fragment.
  int CountContaining(std::string_view fragment) const;
  bool Has(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
  void Clear() { lines_.clear(); }
  // Every line, one per row (for a failing check's message).
  std::string Text() const {
    std::string out;
    for (const LogLine& l : lines_) out += l.text + "\n";
    return out;
  }

 private:
  std::vector<LogLine> lines_;
  int sinkId_ = -1;
};

}  // namespace engine
