// ImGuiLayer: the immediate-mode GUI pass (Dear ImGui with its SDL2 and OpenGL3 backends from
// the Debian package). Each frame it opens a GUI frame, lets the World's components draw with
// OnGUI (World::RunGUI) and draws the result over the game. It owns the ImGui context, created
// in Init and destroyed with the layer. Needs the window's GL context current.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

struct ImGuiContext;
struct ImFontAtlas;

namespace engine {

class World;

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer() { Shutdown(); }
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // uiScale: size of the GUI relative to a 96 dpi desktop (fonts and spacing).
  bool Init(SDL_Window* window, SDL_GLContext context, float uiScale);
  // Lets ImGui see an event; answers whether it wants the pointer (then the game should not).
  bool ProcessEvent(const SDL_Event& e);
  bool wantsPointer() const;
  // One GUI frame: OnGUI of every running component of world, drawn into the bound framebuffer.
  void Frame(World& world);
  // Destroys the GUI (while the GL context is still current); safe to call twice.
  void Shutdown();

  // Adds the panels' face to atlas: the first of paths that passes the game's font check and
  // maps its Basic Latin and Latin-1 letters to glyphs it has, else the GUI's built-in face. A
  // damaged font file would otherwise crash the GUI's own rasteriser or fail its assertions.
  static void AddPanelFont(ImFontAtlas& atlas, float pixels, const std::vector<std::string>& paths);

 private:
  ImGuiContext* context_ = nullptr;
};

}  // namespace engine
