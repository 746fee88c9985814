/*
 * Fills a Registry in one pass with component types, an asset type, a file loader for PNG textures
 * and a few methods listed by class and method name. The loader hands back a texture whether or
 * not the image could be read, so only the error string tells a caller that something went wrong.
 */
#include <memory>
#include <string>

#include "engine/io/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The render module's component and asset types, by the names assets use.
void RegisterRenderTypes(Registry& r) {
  // The string is the name that counts in asset data, so renaming a C++ class must leave its
  // string as it is.
  r.RegisterComponent<Camera>("Camera");
  r.RegisterComponent<MeshFilter>("MeshFilter");
  r.RegisterComponent<MeshRenderer>("MeshRenderer");
  r.RegisterComponent<Light>("Light");
  r.RegisterComponent<TextMesh>("TextMesh");
  r.RegisterComponent<ParticleSystem>("ParticleSystem");
  r.RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer");
  r.RegisterComponent<Animator>("Animator");
  r.RegisterComponent<Primitive>("Primitive");

  r.RegisterAsset<Material>("Material");
  r.RegisterLoader(".png", [](const std::string& filePath, std::string& error) -> std::unique_ptr<Asset> {
    auto texture = std::make_unique<Texture2D>();
    if (texture->LoadPng(filePath, error)) return texture;
    // A damaged image is drawn as a plain light grey, so a screen keeps its layout instead of
    // failing as a whole.
    error += " (drawn as a plain colour)";
    return std::make_unique<Texture2D>(1, 1, Color{0.8f, 0.8f, 0.8f, 1.0f});
  });

  // The cast spells out the signature without arguments, which selects that overload should the
  // method have several.
  r.RegisterMethod<ParticleSystem>("ParticleSystem", "Play",
                                   static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play));
  r.RegisterMethod<ParticleSystem>("ParticleSystem", "Stop",
                                   static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
  r.RegisterMethod<ParticleSystem>("ParticleSystem", "Clear",
                                   static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
  // The extra template argument is the method's parameter type.
  r.RegisterMethod<Animator, const std::string&>("Animator", "SetTrigger", &Animator::SetTrigger);
  r.RegisterMethod<Animator, const std::string&>("Animator", "Play", &Animator::Play);
  r.RegisterMethod<Primitive>("Primitive", "Rebuild", &Primitive::Rebuild);
}

}  // namespace engine
