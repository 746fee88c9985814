// OverlayToastService: the desktop's toasts. Show queues a message; the renderer draws the
// current one as a rounded dark pill near the bottom of the window for a few seconds, fading in
// and out, then the next. Times are real seconds from the clock the owner gives. Services owns
// it; GlRenderer only reads it (through Current) while drawing a frame.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/services/ToastService.h"

namespace engine::gl {

class OverlayToastService final : public ToastService {
 public:
  static constexpr double SHOW_SECONDS = 2.5;
  static constexpr double FADE_SECONDS = 0.25;
  static constexpr size_t MAX_QUEUED = 8;

  explicit OverlayToastService(std::function<double()> clock) : clock_(std::move(clock)) {}

  void Show(const std::string& text) override;

  struct Visible {
    std::string text;
    float alpha = 0;  // 0..1, with the fades
  };
  // The toast to draw now (empty text: none). Advances the queue as toasts run out.
  Visible Current();

 private:
  std::function<double()> clock_;
  std::deque<std::string> queue_;
  double shownAt_ = -1;  // when the front of the queue went up; < 0: not yet
};

}  // namespace engine::gl
