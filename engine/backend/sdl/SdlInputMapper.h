// SdlInputMapper: turns SDL events into the engine's Input (the left button as the primary
// pointer, fingers as touches, keys as KeyCodes) in drawable pixels with the origin at the
// bottom-left, and answers window events (close, focus, resize, F11) as actions. Owns only its
// finger ids; makes no SDL calls, so it is tested with hand-made events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Input;

class SdlInputMapper {
 public:
  enum class Action { None, Quit, FocusLost, FocusGained, Resized, ToggleFullscreen };

  // Window size in SDL's window coordinates and the drawable's size in pixels.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  // When set, pointer events are left to the immediate-mode GUI (it has the mouse).
  void SetPointerCaptured(bool captured) { pointerCaptured_ = captured; }

  // Feeds e into input (if it is an input event) and says what else the backend should do.
  Action Apply(const SDL_Event& e, Input& input);

  // A mouse position (window coordinates) in drawable pixels, origin bottom-left, pixel centres.
  Vec2 MouseToScreen(int x, int y) const;
  // A touch position (0..1 across the window, from the top-left) in drawable pixels.
  Vec2 TouchToScreen(float x, float y) const;
  static KeyCode MapKey(SDL_Keycode key);

 private:
  int FingerId(SDL_FingerID finger, bool create);

  int windowWidth_ = 1;
  int windowHeight_ = 1;
  int drawableWidth_ = 1;
  int drawableHeight_ = 1;
  bool pointerCaptured_ = false;
  std::unordered_map<SDL_FingerID, int> fingers_;  // SDL finger -> small id for Input
};

}  // namespace engine
