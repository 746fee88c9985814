/*
 * Flattens a World into lists of cameras, meshes, texts, particles and lights, then orders the
 * drawable ones for one camera. Collect refills the lists; DrawOrder and mainLight only read them,
 * so Collect must come first. DrawOrder's output holds indices into those lists, and the lists
 * hold raw pointers to components, meshes and materials, so both go stale once the World changes
 * or Collect runs again. CollectLooks works apart from them: it writes only to its out parameter
 * and gathers the distinct looks of objects and templates.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/TypeMemo.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

enum class Role { None, MeshRenderer, TextMesh, ParticleSystem, Camera, Light };

// What a component of c's dynamic type contributes to the list. Worked out with casts once per
// type (so subclasses count as their base) and remembered: a level has thousands of components
// of a few dozen types, most of which draw nothing.
Role RoleOf(const Component& c) {
  // One memo per thread, so lookups need no lock; each thread works a type out once for itself.
  static thread_local TypeMemo<Role> known;
  return known.Get(typeid(c), [&c] {
    if (dynamic_cast<const MeshRenderer*>(&c)) return Role::MeshRenderer;
    if (dynamic_cast<const TextMesh*>(&c)) return Role::TextMesh;
    if (dynamic_cast<const ParticleSystem*>(&c)) return Role::ParticleSystem;
    if (dynamic_cast<const Camera*>(&c)) return Role::Camera;
    if (dynamic_cast<const Light*>(&c)) return Role::Light;
    return Role::None;
  });
}

}  // namespace

// A point p is inside the view when each of x, y and z of m * p lies between -w and w. Each bound
// becomes a plane: x >= -w is (row 3 + row 0) · p >= 0. The matrix is stored by columns, so the
// rows are gathered first. The planes are not normalized, which is enough for sign tests but not
// for distances.
void RenderList::ViewPlanes(const Mat4& m, Vec4 planes[6]) {
  Vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  planes[0] = row[3] + row[0];
  planes[1] = row[3] - row[0];
  planes[2] = row[3] + row[1];
  planes[3] = row[3] - row[1];
  planes[4] = row[3] + row[2];
  planes[5] = row[3] - row[2];
}

// True only when the whole box lies behind a single plane. A box beyond a corner of the view may
// still answer false, which costs a draw but never hides something visible.
bool RenderList::BoxOutside(const Vec4 planes[6], const Bounds& b) {
  for (int i = 0; i < 6; ++i) {
    Vec3 n(planes[i]);
    // How far the box extends along n. With n = (1, 0, 0), w = 1, centre x = -3 and extent 1, the
    // sum is -3 + 1 + 1 = -1, so the box is outside.
    float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
    if (Dot(n, b.center) + planes[i].w + reach < 0) return true;
  }
  return false;
}

void RenderList::Collect(World& world) {
  cameras_.clear();
  meshes_.clear();
  texts_.clear();
  particles_.clear();
  lights_.clear();
  settings_ = world.renderSettings();
  float aspect = Camera::aspect();

  world.ForEachObject(
      [&](GameObject& g) {
        int layer = g.layer();
        for (size_t i = 0; i < g.componentCount(); ++i) {
          Component& c = g.component(i);
          if (!c.enabled()) continue;
          const Role role = RoleOf(c);
          if (role == Role::None) continue;
          if (role == Role::MeshRenderer) {
            auto* mr = static_cast<MeshRenderer*>(&c);
            const Mesh* mesh = mr->mesh();
            if (!mesh || mesh->vertices.empty()) continue;
            Mat4 m = g.transform().localToWorldMatrix();
            Bounds wb = TransformBounds(mesh->bounds, m);
            // Each non-empty submesh becomes its own draw, but all carry the bounds of the whole
            // mesh, so they are culled together.
            for (size_t s = 0; s < mesh->subMeshes.size(); ++s) {
              if (mesh->subMeshes[s].empty()) continue;
              meshes_.push_back({mr, mesh, static_cast<uint32_t>(s), &mr->MaterialForSubMesh(s), m, wb, layer});
            }
          } else if (role == Role::TextMesh) {
            auto* tm = static_cast<TextMesh*>(&c);
            if (tm->text.empty()) continue;
            const MeshRenderer* tint = g.GetComponent<MeshRenderer>();
            if (tint && !tint->enabled()) continue;  // the renderer beside a text shows or hides it
            const Material* mat = tint && tint->sharedMaterial() ? tint->sharedMaterial() : nullptr;
            Color color = mat ? tm->color * mat->color : tm->color;
            texts_.push_back({tm, mat, color, g.transform().localToWorldMatrix(), layer});
          } else if (role == Role::ParticleSystem) {
            auto* ps = static_cast<ParticleSystem*>(&c);
            if (ps->particleCount() == 0) continue;
            auto* psr = g.GetComponent<ParticleSystemRenderer>();
            if (psr && !psr->enabled()) continue;
            const Material* mat = psr && psr->sharedMaterial() ? psr->sharedMaterial() : nullptr;
            // mesh() may build the shape on first use, and it looks in the current World's cache,
            // not in that of the world argument.
            particles_.push_back({ps, psr, mat, psr ? psr->mesh() : nullptr, ps->particleToWorld(), layer});
          } else if (role == Role::Camera) {
            auto* cam = static_cast<Camera*>(&c);
            const Transform& t = g.transform();
            cameras_.push_back({cam, cam->ViewMatrix(), cam->ProjectionMatrix(aspect), t.position(), t.forward(),
                                cam->cullingMask.value});
          } else {
            // Only Light is left here; a new Role needs its own branch above, or it would be cast
            // to Light.
            auto* light = static_cast<Light*>(&c);
            const Transform& t = g.transform();
            lights_.push_back(
                {light, light->type, t.position(), t.forward(), light->color, light->intensity, light->range});
          }
        }
      },
      false);

  // Lower depth comes first; cameras of equal depth keep the order of the walk.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const RenderCamera& a, const RenderCamera& b) { return a.camera->depth < b.camera->depth; });
}

// Does not test enabled(), so the looks of disabled components are listed as well.
void RenderList::CollectLooks(World& world, std::vector<DrawLook>& out) {
  out.clear();
  auto add = [&](GameObject& g) {
    for (size_t i = 0; i < g.componentCount(); ++i) {
      Component& c = g.component(i);
      const Role role = RoleOf(c);
      if (role == Role::MeshRenderer) {
        auto* mr = static_cast<MeshRenderer*>(&c);
        // A template's primitive gets its mesh once a copy wakes: no mesh, no vertex colours.
        const Mesh* mesh = mr->mesh();
        const bool colored = mesh && !mesh->colors.empty();
        // A renderer without materials still yields one look, from whatever MaterialForSubMesh(0)
        // returns.
        const size_t slots = std::max<size_t>(1, mr->sharedMaterials.size());
        for (size_t s = 0; s < slots; ++s) out.push_back({DrawKind::Mesh, &mr->MaterialForSubMesh(s), colored});
      } else if (role == Role::TextMesh) {
        const MeshRenderer* tint = g.GetComponent<MeshRenderer>();
        out.push_back({DrawKind::Text, tint ? tint->sharedMaterial() : nullptr});
      } else if (role == Role::ParticleSystem) {
        const auto* psr = g.GetComponent<ParticleSystemRenderer>();
        out.push_back({DrawKind::Particles, psr ? psr->sharedMaterial() : nullptr, false,
                       psr && psr->renderMode == ParticleRenderMode::Mesh});
      }
    }
  };
  world.ForEachObject(add, true);
  world.resources().ForEachTemplate([&](GameObject& root) {
    std::vector<GameObject*> open{&root};
    while (!open.empty()) {
      GameObject& g = *open.back();
      open.pop_back();
      add(g);
      const Transform& t = g.transform();
      for (size_t i = 0; i < t.childCount(); ++i) open.push_back(&t.child(i).gameObject());
    }
  });
  // Many renderers share a look: keep the first of each, marked when there were more (the mark
  // is no part of the look).
  std::vector<DrawLook> unique;
  for (const DrawLook& l : out) {
    // u is a copy, so levelling its mark leaves the kept entry alone. Three equal looks end as one
    // with shared set.
    auto same = std::find_if(unique.begin(), unique.end(), [&l](DrawLook u) {
      u.shared = l.shared;
      return u == l;
    });
    if (same == unique.end())
      unique.push_back(l);
    else
      same->shared = true;
  }
  out.swap(unique);
}

// The first directional light, else the first light of any type, else null. The pointer leads into
// lights_.
const LightItem* RenderList::mainLight() const {
  for (const LightItem& l : lights_)
    if (l.type == LightType::Directional) return &l;
  return lights_.empty() ? nullptr : &lights_.front();
}

void RenderList::DrawOrder(const RenderCamera& camera, std::vector<DrawRef>& out) const {
  out.clear();
  Vec4 planes[6];
  ViewPlanes(camera.projection * camera.view, planes);
  // Layers outside 0..31 have no bit in the mask and count as visible; testing the range first
  // also avoids an invalid shift. Mask 5 shows layers 0 and 2.
  auto visibleLayer = [&](int layer) { return layer < 0 || layer > 31 || ((camera.cullingMask >> layer) & 1u) != 0; };
  // Distance along the view direction, not straight-line distance.
  auto depthOf = [&](const Vec3& p) { return Dot(p - camera.position, camera.forward); };

  for (size_t i = 0; i < meshes_.size(); ++i) {
    const MeshDraw& d = meshes_[i];
    if (!visibleLayer(d.layer) || BoxOutside(planes, d.worldBounds)) continue;
    out.push_back({DrawKind::Mesh, static_cast<uint32_t>(i), d.material->queue(), depthOf(d.worldBounds.center)});
  }
  // Texts and particles carry no bounds here, so only the layer can exclude them.
  for (size_t i = 0; i < texts_.size(); ++i) {
    const TextDraw& d = texts_[i];
    if (!visibleLayer(d.layer)) continue;
    int queue = d.material ? d.material->queue() : Material::TRANSPARENT_QUEUE;
    out.push_back({DrawKind::Text, static_cast<uint32_t>(i), queue, depthOf(Vec3(d.localToWorld[3]))});
  }
  for (size_t i = 0; i < particles_.size(); ++i) {
    const ParticleDraw& d = particles_[i];
    if (!visibleLayer(d.layer)) continue;
    int queue = d.material ? d.material->queue() : Material::TRANSPARENT_QUEUE;
    out.push_back(
        {DrawKind::Particles, static_cast<uint32_t>(i), queue, depthOf(Vec3(d.system->transform().position()))});
  }

  // Below TRANSPARENT_QUEUE nearer draws come first, so depth testing can reject what they cover;
  // from it upwards farther ones come first, as blending needs. Depths 2 and 5 thus run 2, 5 when
  // opaque and 5, 2 when transparent. Ties keep meshes before texts before particles.
  std::stable_sort(out.begin(), out.end(), [](const DrawRef& a, const DrawRef& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    bool transparent = a.queue >= Material::TRANSPARENT_QUEUE;
    return transparent ? a.depth > b.depth : a.depth < b.depth;
  });
}

}  // namespace engine
