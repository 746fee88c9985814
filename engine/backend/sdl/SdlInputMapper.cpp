/*
 * Translates SDL window, mouse, touch and keyboard events into calls on Input, and reports what
 * concerns the window itself as an Action for the caller to carry out. Positions are converted
 * from SDL's top-left origin to drawable pixels with y pointing up, using the sizes last given to
 * SetSizes, so those must be current before pointer events are applied. Fingers keep a small id in
 * fingers_ from touch down to touch up, or until focus is lost.
 */
#include "engine/backend/sdl/SdlInputMapper.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

// The floor of 1 keeps MouseToScreen from dividing by zero when a size is reported as 0.
void SdlInputMapper::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  windowWidth_ = std::max(1, windowWidth);
  windowHeight_ = std::max(1, windowHeight);
  drawableWidth_ = std::max(1, drawableWidth);
  drawableHeight_ = std::max(1, drawableHeight);
}

// Aims at the centre of the window pixel, hence the half added to x and taken from the flipped y.
// With a 540x960 window and a 1080x1920 drawable, the top-left pixel (0, 0) maps to (1, 1919) and
// the bottom-left (0, 959) to (1, 1).
Vec2 SdlInputMapper::MouseToScreen(int x, int y) const {
  const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(windowHeight_ - y) - 0.5f) * sy};
}

// SDL gives finger positions as fractions of the window, so the window size plays no part. On a
// 1080x1920 drawable, (0.25, 0.25) becomes (270, 1440). Clamping keeps a finger that slides past
// the edge on the border.
Vec2 SdlInputMapper::TouchToScreen(float x, float y) const {
  return {Clamp01(x) * static_cast<float>(drawableWidth_), (1.0f - Clamp01(y)) * static_cast<float>(drawableHeight_)};
}

// Without create, an unknown finger gives -1, which the move and up events use to ignore it. With
// fingers 0 and 1 down, lifting 0 frees that id and the next finger down takes 0 again.
int SdlInputMapper::FingerId(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // Reuse the smallest free id, as phones number fingers.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and F1 to F12
// consecutive and in order: SDLK_d is 3 past SDLK_a and becomes KeyCode::A + 3. Keys without a
// counterpart give None, which Apply does not pass on.
KeyCode SdlInputMapper::MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    default:
      return KeyCode::None;
  }
}

SdlInputMapper::Action SdlInputMapper::Apply(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return Action::Quit;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys and buttons held while the window loses focus would never see their release.
          input.ReleaseAll();
          // A finger still down now becomes unknown, so its later moves and release are dropped
          // instead of reaching a touch that Input has already let go.
          fingers_.clear();
          return Action::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return Action::FocusGained;
        // One resize by the user can raise both events, so the caller may see Resized twice. The
        // stored sizes do not change here; SetSizes has to follow before positions scale
        // correctly.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          return Action::Resized;
        default:
          return Action::None;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events too; the mouse copies SDL makes of them are dropped
      // (Input makes its own primary pointer from the first finger).
      if (e.button.which == SDL_TOUCH_MOUSEID) return Action::None;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Capture blocks presses only. Releases still go through, so a button pressed before the
      // capture began does not stay held.
      if (down && pointerCaptured_) return Action::None;
      const Vec2 p = MouseToScreen(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        input.SetPointer(p, down);
      } else {
        input.SetPointerPosition(p);
        // Right is button 1; the middle button and any extra ones all share 2.
        input.SetMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
      }
      return Action::None;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      input.SetPointerPosition(MouseToScreen(e.motion.x, e.motion.y));
      return Action::None;
    case SDL_FINGERDOWN:
      input.BeginTouch(FingerId(e.tfinger.fingerId, true), TouchToScreen(e.tfinger.x, e.tfinger.y));
      return Action::None;
    case SDL_FINGERMOTION: {
      int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) input.MoveTouch(id, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return Action::None;
    }
    case SDL_FINGERUP: {
      int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) {
        input.EndTouch(id, TouchToScreen(e.tfinger.x, e.tfinger.y));
        // Frees the id for the next finger; if the entry stayed, that finger would be given a
        // higher one.
        fingers_.erase(e.tfinger.fingerId);
      }
      return Action::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // The system repeats key-down while a key is held; skipping the repeats gives Input one
      // press and keeps a held F11 from flipping the window mode over and over.
      if (down && e.key.repeat) return Action::None;
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k != KeyCode::None) input.SetKey(k, down);
      if (down && k == KeyCode::F11) return Action::ToggleFullscreen;
      return Action::None;
    }
    default:
      return Action::None;
  }
}

}  // namespace engine
