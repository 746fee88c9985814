// FrameTimeStats: the frame-time summary of a benchmark run — median, 95th and 99th percentile,
// worst, and how many frames took longer than a 60 Hz frame. Plain data; the percentiles are
// nearest-rank over the recorded frames.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct FrameTimeSummary {
  int frames = 0;
  double median = 0;  // milliseconds
  double p95 = 0;
  double p99 = 0;
  double worst = 0;
  int over16_7 = 0;  // frames longer than 16.7 ms
};

class FrameTimeStats {
 public:
  static constexpr double FRAME_BUDGET_MS = 16.7;

  void Add(double milliseconds) { samples_.push_back(milliseconds); }
  int count() const { return static_cast<int>(samples_.size()); }
  FrameTimeSummary Summary() const;
  // One line: "frames 600  median 4.1 ms  p95 5.0 ms  p99 6.2 ms  worst 9.8 ms  over 16.7 ms: 0 (0.0 %)".
  static std::string Format(const FrameTimeSummary& s);

 private:
  std::vector<double> samples_;
};

}  // namespace engine
