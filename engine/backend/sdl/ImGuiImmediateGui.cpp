/*
 * Draws labels and buttons through ImGui after converting their rectangles from drawable pixels.
 * Both calls do nothing until a first ImGui frame has begun. A label is only added to a draw list,
 * while a button opens its own window and reports a click in the same call.
 */
#include "engine/backend/sdl/ImGuiImmediateGui.h"

#include <imgui.h>

namespace engine {
namespace {

// ImGui measures in window coordinates; the GUI's rectangles are drawable pixels.
ImVec2 ToGui(float x, float y) {
  const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
  // At a framebuffer scale of 2, pixel 200 becomes coordinate 100. A scale of zero counts as 1,
  // which avoids a division by zero.
  return {x / (scale.x > 0 ? scale.x : 1.0f), y / (scale.y > 0 ? scale.y : 1.0f)};
}

bool InFrame() { return ImGui::GetCurrentContext() && ImGui::GetFrameCount() > 0; }

}  // namespace

void ImGuiImmediateGui::Label(const GuiRect& rect, const std::string& text, float fontSize, const Color& color) {
  if (!InFrame()) return;
  const ImVec2 lo = ToGui(rect.x, rect.y);
  const ImVec2 hi = ToGui(rect.x + rect.width, rect.y + rect.height);
  const float size = ToGui(0, fontSize).y;
  // Text starts at the top left corner and is cut off at the rectangle's edges; the wrap width of
  // 0 below keeps long lines unwrapped.
  const ImVec4 clip(lo.x, lo.y, hi.x, hi.y);
  ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), size, lo,
                                          ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a)),
                                          text.c_str(), nullptr, 0.0f, &clip);
}

bool ImGuiImmediateGui::DrawButton(const GuiRect& rect, const std::string& text, float fontSize) {
  if (!InFrame()) return false;
  const ImVec2 lo = ToGui(rect.x, rect.y);
  const ImVec2 size = ToGui(rect.width, rect.height);
  ImGui::SetNextWindowPos(lo);
  ImGui::SetNextWindowSize(size);
  // Padding and border are read by Begin, so they are pushed before it. At zero, the button fills
  // its window exactly.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // Nearly opaque dark grey under white text: the buttons lie over the game's bright road and
  // banners, where the default translucent blue left the white text hard to read.
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.16f, 0.16f, 0.18f, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.26f, 0.26f, 0.30f, 0.90f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.36f, 0.36f, 0.42f, 0.95f));
  const std::string window = "##gui-button-" + text;
  bool clicked = false;
  if (ImGui::Begin(window.c_str(), nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing)) {
    ImGui::SetWindowFontScale(ToGui(0, fontSize).y / ImGui::GetFontSize() * ImGui::GetIO().FontGlobalScale);
    clicked = ImGui::Button(text.c_str(), size);
  }
  // ImGui needs End even when Begin answers false, and the pops must match the three colours and
  // two variables pushed above.
  ImGui::End();
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(2);
  return clicked;
}

}  // namespace engine
