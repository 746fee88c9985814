/*
 * Runs ImGui's life cycle: Init creates the context and starts both backends, events and frames
 * follow, and Shutdown takes it all down. A null context_ means the GUI is not running, and the
 * other instance methods then do nothing. A failed Init therefore leaves the game running without
 * panels.
 */
#include "engine/backend/sdl/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstring>
#include <vector>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void ImGuiLayer::Shutdown() {
  if (!context_) return;
  // The backends keep their state in the context, so they shut down before it is destroyed.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
}

void ImGuiLayer::AddPanelFont(ImFontAtlas& atlas, float pixels, const std::vector<std::string>& paths) {
  // The FontLibrary has said already why a face cannot be used.
  for (const std::string& path : paths) {
    gl::Font face;
    std::string error;
    // The GUI bakes every glyph of its default ranges (Basic Latin and Latin-1).
    if (!face.Load(path, error) || !face.MapsWithinGlyphs(0x20, 0xFF)) continue;
    const std::vector<unsigned char>& bytes = face.bytes();
    // The copy outlives face, whose bytes end with this loop pass. It must come from ImGui's
    // allocator because the atlas frees it with the matching one.
    void* copy = IM_ALLOC(bytes.size());  // the atlas owns and frees it
    std::memcpy(copy, bytes.data(), bytes.size());
    if (atlas.AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()), pixels)) return;
  }
  atlas.AddFontDefault();
}

bool ImGuiLayer::Init(SDL_Window* window, SDL_GLContext context, float uiScale) {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to wherever the game was started
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ScaleAllSizes(uiScale);
  AddPanelFont(*io.Fonts, 15.0f * uiScale, {gl::FontLibrary::REGULAR_PATH, gl::FontLibrary::BOLD_PATH});
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::Error("gui: the immediate-mode GUI could not start; OnGUI panels are not drawn");
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    return false;
  }
  return true;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& e) {
  if (!context_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  // ImGui works out this flag in NewFrame, so the answer reflects the latest frame begun, not the
  // event just passed in.
  return wantsPointer();
}

bool ImGuiLayer::wantsPointer() const { return context_ && ImGui::GetIO().WantCaptureMouse; }

void ImGuiLayer::Frame(World& world) {
  if (!context_) return;
  // The backends go first because they supply the display size, time and input that
  // ImGui::NewFrame reads. Widgets are valid only between NewFrame and Render, which completes the
  // draw data fetched below.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  world.RunGUI();
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  if (data && data->CmdListsCount > 0) ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace engine
