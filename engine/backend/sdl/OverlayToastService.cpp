#include "engine/backend/sdl/OverlayToastService.h"

#include <algorithm>

namespace engine::gl {

void OverlayToastService::Show(const std::string& text) {
  if (text.empty()) return;
  // A burst of messages keeps only the latest few, so the queue never lags far behind.
  if (queue_.size() >= MAX_QUEUED) queue_.pop_back();
  queue_.push_back(text);
}

OverlayToastService::Visible OverlayToastService::Current() {
  const double now = clock_();
  while (!queue_.empty()) {
    if (shownAt_ < 0) shownAt_ = now;
    const double age = now - shownAt_;
    if (age < SHOW_SECONDS) {
      const double in = age / FADE_SECONDS, out = (SHOW_SECONDS - age) / FADE_SECONDS;
      return {queue_.front(), static_cast<float>(std::clamp(std::min(in, out), 0.0, 1.0))};
    }
    queue_.pop_front();
    shownAt_ = -1;
  }
  return {};
}

}  // namespace engine::gl
