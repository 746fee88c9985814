// ImmediateGui: the immediate-mode interface components draw with in OnGUI (World::RunGUI runs
// inside the backend's GUI pass of a frame). Rectangles are screen pixels from the top-left corner,
// +y down, as such interfaces measure. The window backend draws with Dear ImGui; the headless one
// (RecordingImmediateGui) keeps what was drawn for tests and answers the clicks it is given.
//
// A click is also an input of the run: the implementation reports every button it answers as
// clicked to the World's input as a GuiClick feed (the label's hash), so a replay holds it, and a
// replayed GuiClick is answered as a click by the next pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/PlatformService.h"

namespace engine {

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GuiRect&) const = default;
};

class ImmediateGui : public PlatformService {
 public:
  // Text in rect, upper-left aligned, clipped to rect, fontSize pixels tall.
  virtual void Label(const GuiRect& rect, const std::string& text, float fontSize, const Color& color) = 0;
  // A button in rect with its text fontSize pixels tall; true when it was clicked in this pass.
  bool Button(const GuiRect& rect, const std::string& text, float fontSize);
  // A replayed click: the next pass answers the button with this label's hash as clicked.
  void QueueClick(int32_t labelHash) { queued_.push_back(labelHash); }
  // The hash a GuiClick feed carries for a button's text.
  static int32_t LabelHash(const std::string& text);

 protected:
  // Draws the button; true when the player clicked it.
  virtual bool DrawButton(const GuiRect& rect, const std::string& text, float fontSize) = 0;

 private:
  std::vector<int32_t> queued_;
};

// The headless GUI: draws nothing, keeps the calls of every pass, and clicks what it is told to.
class RecordingImmediateGui final : public ImmediateGui {
 public:
  struct Call {
    bool button = false;
    GuiRect rect;
    std::string text;
    float fontSize = 0;
    Color color;
  };
  void Label(const GuiRect& rect, const std::string& text, float fontSize, const Color& color) override;
  // Every call since the last Clear, in order.
  const std::vector<Call>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // The next Button with this text answers true (a player's click).
  void Click(const std::string& text) { clicks_.push_back(text); }

 protected:
  bool DrawButton(const GuiRect& rect, const std::string& text, float fontSize) override;

 private:
  std::vector<Call> calls_;
  std::vector<std::string> clicks_;
};

}  // namespace engine
