// MeshFilter: names the mesh its object draws (read by the MeshRenderer on the same object). It
// does not own the mesh: meshes belong to Resources (authored or adopted) or to the World's
// primitive cache. Nothing runs per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter)
 public:
  AssetRef<Mesh> sharedMesh;

  Mesh* mesh() const { return sharedMesh.Get(); }
  void SetSharedMesh(Mesh* mesh) { sharedMesh = mesh; }

  void Reflect(Reflector& r) override {
    Component::Reflect(r);
    Field(r, "sharedMesh", sharedMesh);
  }
};

}  // namespace engine
