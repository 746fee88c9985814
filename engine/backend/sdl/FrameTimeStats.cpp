/*
 * Sorts a copy of the recorded samples, reads the summary off it by rank, and prints a summary as
 * one line of text.
 */
#include "engine/backend/sdl/FrameTimeStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

FrameTimeSummary FrameTimeStats::Summary() const {
  FrameTimeSummary s;
  s.frames = count();
  if (samples_.empty()) return s;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  auto rank = [&](double p) {
    // The rank is p times the sample count, rounded up and counted from one: of 10 samples, p95
    // gives 9.5, so the 10th, at index 9.
    size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(k, 1, sorted.size()) - 1];
  };
  s.median = rank(0.5);
  s.p95 = rank(0.95);
  s.p99 = rank(0.99);
  s.worst = sorted.back();
  s.over16_7 =
      static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > FRAME_BUDGET_MS; }));
  return s;
}

std::string FrameTimeStats::Format(const FrameTimeSummary& s) {
  char buf[256];
  // No frames gives a share of 0 instead of dividing by zero.
  const double share = s.frames ? 100.0 * s.over16_7 / s.frames : 0.0;
  std::snprintf(buf, sizeof buf,
                "frames %d  median %.2f ms  p95 %.2f ms  p99 %.2f ms  worst %.2f ms  over 16.7 ms: %d (%.1f %%)",
                s.frames, s.median, s.p95, s.p99, s.worst, s.over16_7, share);
  return buf;
}

}  // namespace engine
