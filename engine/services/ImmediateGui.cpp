/*
 * Turns one button call into a single answer that merges a click found while drawing with clicks
 * queued by label hash, and keeps the headless backend's call list and scripted clicks.
 */
#include "engine/services/ImmediateGui.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

int32_t ImmediateGui::LabelHash(const std::string& text) {
  uint32_t h = 2166136261u;  // FNV-1a 32
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

// Drawing comes first, so a replayed click never hides the button. A queued hash is used up by the
// first button with that text and is not reported again; only a fresh click becomes a feed.
bool ImmediateGui::Button(const GuiRect& rect, const std::string& text, float fontSize) {
  bool clicked = DrawButton(rect, text, fontSize);
  const int32_t hash = LabelHash(text);
  if (auto it = std::find(queued_.begin(), queued_.end(), hash); it != queued_.end()) {
    queued_.erase(it);
    clicked = true;
  } else if (clicked) {
    if (World* world = World::CurrentOrNull())
      world->input().ReportFeed({.kind = InputFeed::Kind::GuiClick, .a = hash});
  }
  return clicked;
}

void RecordingImmediateGui::Label(const GuiRect& rect, const std::string& text, float fontSize, const Color& color) {
  calls_.push_back({.button = false, .rect = rect, .text = text, .fontSize = fontSize, .color = color});
}

bool RecordingImmediateGui::DrawButton(const GuiRect& rect, const std::string& text, float fontSize) {
  calls_.push_back({.button = true, .rect = rect, .text = text, .fontSize = fontSize, .color = Color::White()});
  auto it = std::find(clicks_.begin(), clicks_.end(), text);
  if (it == clicks_.end()) return false;
  // One Click call answers one button, even if several share the text.
  clicks_.erase(it);
  return true;
}

}  // namespace engine
