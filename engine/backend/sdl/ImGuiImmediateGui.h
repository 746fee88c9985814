// ImGuiImmediateGui: the window's immediate-mode GUI, drawn with Dear ImGui inside ImGuiLayer's
// frame. Rectangles come in drawable pixels (the World's screen) and are turned into ImGui's window
// coordinates; labels go straight into the foreground draw list at their font size, buttons into
// a small undecorated window each.
#pragma once

#include "engine/services/ImmediateGui.h"

namespace engine {

class ImGuiImmediateGui final : public ImmediateGui {
 public:
  void Label(const GuiRect& rect, const std::string& text, float fontSize, const Color& color) override;

 protected:
  bool DrawButton(const GuiRect& rect, const std::string& text, float fontSize) override;
};

}  // namespace engine
