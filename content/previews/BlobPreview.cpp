#include "content/previews/BlobPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "content/ContentError.h"

#define STB_IMAGE_WRITE_STATIC  // keeps the writer's symbols local, so another part may use it too
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace content {
namespace {

using glm::vec2;
using glm::vec3;

// Picture space: x to the right, y down (as in the image), z towards the viewer, in pixels.
// The camera looks straight down -z (orthographic), so a pixel's ray is the line through (x, y).
struct Capsule {
  vec3 a, b;
  float r;
};

constexpr float CX = PREVIEW_SIZE / 2.0f;
const vec3 HEAD_CENTRE{CX, 80.0f, 0.0f};
constexpr float HEAD_RADIUS = 50.0f;
const vec3 BODY_CENTRE{CX, 152.0f, 0.0f};
const vec3 BODY_RADII{47.0f, 50.0f, 40.0f};
const Capsule ARM_LEFT{{90.0f, 136.0f, 4.0f}, {62.0f, 166.0f, 10.0f}, 13.0f};
const Capsule LEG_LEFT{{106.0f, 184.0f, 0.0f}, {103.0f, 222.0f, 6.0f}, 17.0f};
constexpr float BLEND_HEAD = 18.0f;  // smooth-union widths: how softly the parts melt into each other
constexpr float BLEND_LIMB = 10.0f;

Capsule Mirror(const Capsule& c) { return {{2.0f * CX - c.a.x, c.a.y, c.a.z}, {2.0f * CX - c.b.x, c.b.y, c.b.z}, c.r}; }
const Capsule ARM_RIGHT = Mirror(ARM_LEFT);
const Capsule LEG_RIGHT = Mirror(LEG_LEFT);

const vec3 LIGHT_DIR = glm::normalize(vec3(-0.45f, -0.55f, 0.70f));  // key light from the upper left, in front
const vec3 VIEW_DIR{0.0f, 0.0f, 1.0f};

// Polynomial smooth minimum: lowers the result by at most k / 4 where the two shapes meet.
float SmoothMin(float a, float b, float k) {
  const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

float Sphere(const vec3& p, const vec3& c, float r) { return glm::length(p - c) - r; }

// A close bound of the distance to an axis-aligned ellipsoid (exact on the axes).
float Ellipsoid(const vec3& p, const vec3& c, const vec3& radii) {
  const vec3 q = p - c;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min({radii.x, radii.y, radii.z});
}

template <typename V>
float SegmentDistance(const V& p, const V& a, const V& b) {
  const V pa = p - a;
  const V ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h);
}

float CapsuleDistance(const vec3& p, const Capsule& c) { return SegmentDistance(p, c.a, c.b) - c.r; }

float Scene(const vec3& p) {
  float d = SmoothMin(Ellipsoid(p, BODY_CENTRE, BODY_RADII), Sphere(p, HEAD_CENTRE, HEAD_RADIUS), BLEND_HEAD);
  d = SmoothMin(d, CapsuleDistance(p, ARM_LEFT), BLEND_LIMB);
  d = SmoothMin(d, CapsuleDistance(p, ARM_RIGHT), BLEND_LIMB);
  d = SmoothMin(d, CapsuleDistance(p, LEG_LEFT), BLEND_LIMB);
  return SmoothMin(d, CapsuleDistance(p, LEG_RIGHT), BLEND_LIMB);
}

// A lower bound of the 3D distance from any point of the ray through (x, y) to the figure: projecting
// onto the picture never lengthens a distance, and each part projects onto a disc, an ellipse (bounded
// by its larger radius) or a 2D capsule. Lets most background rays skip the march.
float RayBound(const vec2& q) {
  const auto capsule2d = [&q](const Capsule& c) { return SegmentDistance(q, vec2(c.a), vec2(c.b)) - c.r; };
  float d = glm::length(q - vec2(HEAD_CENTRE)) - HEAD_RADIUS;
  d = std::min(d, glm::length(q - vec2(BODY_CENTRE)) - std::max(BODY_RADII.x, BODY_RADII.y));
  d = std::min({d, capsule2d(ARM_LEFT), capsule2d(ARM_RIGHT), capsule2d(LEG_LEFT), capsule2d(LEG_RIGHT)});
  return d - BLEND_HEAD * 0.25f;
}

// Front-most surface point on the ray through q, if the ray meets the figure.
bool March(const vec2& q, vec3& hit) {
  if (RayBound(q) > 0.0f) return false;
  constexpr float START_Z = 90.0f;
  float t = 0.0f;
  for (int step = 0; step < 160 && t < 2.0f * START_Z; ++step) {
    const vec3 p{q.x, q.y, START_Z - t};
    const float d = Scene(p);
    if (d < 0.01f) {
      hit = p;
      return true;
    }
    t += d;
  }
  return false;
}

template <typename SceneFn>
vec3 NormalOf(const vec3& p, const SceneFn& scene) {
  constexpr float e = 0.25f;
  const vec3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
  return glm::normalize(k1 * scene(p + k1 * e) + k2 * scene(p + k2 * e) + k3 * scene(p + k3 * e) +
                        k4 * scene(p + k4 * e));
}

// How open the surface is around p (1 open, towards 0 in the creases where parts meet).
template <typename SceneFn>
float OcclusionOf(const vec3& p, const vec3& n, const SceneFn& scene) {
  float occ = 0.0f;
  float weight = 1.0f;
  for (int i = 1; i <= 5; ++i) {
    const float h = 1.5f + 4.0f * static_cast<float>(i);
    occ += (h - scene(p + n * h)) * weight;
    weight *= 0.75f;
  }
  return std::clamp(1.0f - 0.02f * occ, 0.0f, 1.0f);
}

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float LinearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Coverage of a shape with signed distance d (pixels) over a soft edge a little under one sample wide.
float Fill(float d) { return 1.0f - SmoothStep(-0.35f, 0.35f, d); }

float EllipseDistance(const vec2& q, const vec2& c, const vec2& radii) {
  return (glm::length((q - c) / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// The face, painted onto the head as seen from the front: two glossy eyes, rosy cheeks, a small smile.
// On a dark skin the eyes get a pale rim and the smile turns pale, so the face stays readable.
vec3 PaintFace(const vec2& q, vec3 col, float darkSkin) {
  const vec3 blush{1.0f, 0.30f, 0.36f};
  for (float side : {-1.0f, 1.0f}) {
    const vec2 cheek{CX + side * 31.0f, 97.0f};
    const float e = glm::length((q - cheek) / vec2(10.0f, 6.0f));
    col = glm::mix(col, blush, (0.32f + 0.2f * darkSkin) * (1.0f - SmoothStep(0.2f, 1.0f, e)));
  }
  const vec3 ink{0.018f, 0.014f, 0.026f};
  const vec3 pale{0.85f, 0.85f, 0.9f};
  const vec3 shine{1.0f, 1.0f, 1.0f};
  for (float side : {-1.0f, 1.0f}) {
    const vec2 eye{CX + side * 19.0f, 78.0f};
    const float d = EllipseDistance(q, eye, {9.0f, 12.0f});
    col = glm::mix(col, pale, darkSkin * Fill(d - 1.8f));
    col = glm::mix(col, ink, Fill(d));
    col = glm::mix(col, shine, Fill(glm::length(q - (eye + vec2(-2.6f, -4.6f))) - 3.6f));
    col = glm::mix(col, shine, 0.85f * Fill(glm::length(q - (eye + vec2(3.0f, 4.2f))) - 1.6f));
  }
  const vec2 mouth{CX, 91.0f};
  constexpr float mouthRadius = 7.0f;
  constexpr float halfWidth = 1.5f;
  float d = 0.0f;
  if (q.y >= mouth.y) {
    d = std::fabs(glm::length(q - mouth) - mouthRadius) - halfWidth;
  } else {
    d = std::min(glm::length(q - (mouth + vec2(mouthRadius, 0.0f))),
                 glm::length(q - (mouth - vec2(mouthRadius, 0.0f)))) -
        halfWidth;
  }
  return glm::mix(col, glm::mix(ink, pale, darkSkin), Fill(d));
}

// Wrapped diffuse with occlusion, balanced so a surface facing the viewer shows the base colour unchanged.
vec3 Diffuse(const vec3& n, float ao, const vec3& base) {
  const float diffuse = std::clamp((glm::dot(n, LIGHT_DIR) + 0.3f) / 1.3f, 0.0f, 1.0f);
  const vec3 deep = base * glm::mix(vec3(1.0f), glm::sqrt(base), 0.5f);  // richer colour in the shade
  return glm::mix(deep * 0.4f, base * 1.0f, std::clamp(diffuse / 0.77f, 0.0f, 1.3f)) * glm::mix(1.0f, ao, 0.85f);
}

// The glossy highlight and the rim light, added over the diffuse colour.
vec3 Gloss(const vec3& n, float ao, const vec3& base) {
  // A tight glossy highlight, like on a soft gummy sweet.
  const vec3 half = glm::normalize(LIGHT_DIR + VIEW_DIR);
  const float nh = std::max(glm::dot(n, half), 0.0f);
  vec3 col{std::pow(nh, 80.0f) * 0.6f};
  // Rim light from behind on the right, tinted towards white, so dark skins still show their outline.
  const float facing = std::max(n.z, 0.0f);
  const float fresnel = std::pow(1.0f - facing, 3.0f);
  const vec2 side = glm::length(vec2(n)) > 0.0f ? glm::normalize(vec2(n)) : vec2(0.0f);
  const float fromBack = 0.35f + 0.65f * std::max(glm::dot(side, glm::normalize(vec2(0.8f, -0.6f))), 0.0f);
  return col + glm::mix(vec3(1.0f), base, 0.3f) * (fresnel * fromBack * 0.75f * ao);
}

vec3 Shade(const vec3& p, const vec3& base) {
  const vec3 n = NormalOf(p, Scene);
  const float ao = OcclusionOf(p, n, Scene);
  const float luminance = glm::dot(base, vec3(0.2126f, 0.7152f, 0.0722f));
  const vec3 col = PaintFace(vec2(p), Diffuse(n, ao, base), 1.0f - SmoothStep(0.02f, 0.08f, luminance));
  return col + Gloss(n, ao, base);
}

// Writes one pixel from the sums of its samples' premultiplied colours and opacities.
void StorePixel(PreviewImage& image, int x, int y, const vec3& premultiplied, float alphaSum, float samples,
                const vec3& base) {
  // Fully transparent pixels keep a dark version of the skin colour, so filtering at the edge
  // of the figure does not bleed black into it.
  const float alpha = std::clamp(alphaSum / samples, 0.0f, 1.0f);
  const vec3 straight = alphaSum > 0.0f ? premultiplied / alphaSum : base * 0.5f;
  std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * PREVIEW_SIZE + static_cast<std::size_t>(x)) * 4];
  for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(LinearToSrgb(straight[c]) * 255.0f));
  out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
}

// Opacity of the soft contact shadow at q, an ellipse under the feet.
float GroundShadow(const vec2& q, const vec2& centre = {CX, 241.0f}, const vec2& radii = {60.0f, 9.0f}) {
  const float e = glm::length((q - centre) / radii);
  return 0.3f * (1.0f - SmoothStep(0.15f, 1.0f, e));
}

// ---- The skin's own model ----------------------------------------------------------------------

// The turn the shop's stage gives the models on its pedestal (degrees, applied Z, X, then Y), so the
// picture shows a skin from the side the stage shows it: a little from above and turned a fifth.
const vec3 MODEL_TURN{8.0f, 200.0f, 0.0f};
constexpr float MODEL_SCALE = 124.0f;     // pixels a model unit: the plain blob stands 205 pixels tall
constexpr float MODEL_GROUND_Y = 240.0f;  // where the model's origin (between the feet) lands
constexpr float MODEL_MARGIN = 3.0f;      // pixels kept clear at the picture's sides
constexpr float MODEL_BLEND = 0.1f;       // smooth-union width between the blob's parts, model units
constexpr float AO_REACH = 1.5f + 4.0f * 5.0f;

// A piece in picture space: `toFrame` takes a picture point to the piece's frame (before its own
// scale); distances there are at least `stretch` times shorter than in the picture.
struct Piece {
  PieceShape shape;
  vec3 size;
  float radius, height, tubeRadius, cornerRadius;
  vec3 scale;
  glm::mat4 toFrame;
  float stretch;
  vec3 centre;    // of the bounding sphere, picture space
  float bound;    // its radius, pixels
  vec3 color;     // linear
  vec3 emission;  // linear
  bool blobPart;
};

float BoxDistance(const vec3& q, const vec3& half) {
  const vec3 d = glm::abs(q) - half;
  return glm::length(glm::max(d, vec3(0.0f))) + std::min(std::max({d.x, d.y, d.z}), 0.0f);
}

// Round shapes stand along local Y, centred on the origin, as the game builds them.
float UnitShapeDistance(const Piece& s, const vec3& q) {
  switch (s.shape) {
    case PieceShape::Sphere:
      return glm::length(q) - s.radius;
    case PieceShape::Cube:
      return BoxDistance(q, s.size * 0.5f);
    case PieceShape::RoundedBox: {
      const float c = std::min({s.cornerRadius, s.size.x * 0.5f, s.size.y * 0.5f, s.size.z * 0.5f});
      return BoxDistance(q, s.size * 0.5f - vec3(c)) - c;
    }
    case PieceShape::Plane:
      return BoxDistance(q, {s.size.x * 0.5f, 0.005f, s.size.z * 0.5f});
    case PieceShape::Quad:
      return BoxDistance(q, {s.size.x * 0.5f, s.size.y * 0.5f, 0.005f});
    case PieceShape::Capsule: {
      const float r = std::min(s.radius, s.height * 0.5f);
      const float half = s.height * 0.5f - r;
      return SegmentDistance(q, vec3(0.0f, -half, 0.0f), vec3(0.0f, half, 0.0f)) - r;
    }
    case PieceShape::Cylinder: {
      const vec2 d = glm::abs(vec2(glm::length(vec2(q.x, q.z)), q.y)) - vec2(s.radius, s.height * 0.5f);
      return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(d, vec2(0.0f)));
    }
    case PieceShape::Cone: {
      // Base of radius r at y = -h/2, apex at y = +h/2.
      const float h = s.height * 0.5f;
      const vec2 p{glm::length(vec2(q.x, q.z)), q.y};
      const vec2 k1{0.0f, h};
      const vec2 k2{-s.radius, 2.0f * h};
      const vec2 ca{p.x - std::min(p.x, p.y < 0.0f ? s.radius : 0.0f), std::fabs(p.y) - h};
      const vec2 cb = p - k1 + k2 * std::clamp(glm::dot(k1 - p, k2) / glm::dot(k2, k2), 0.0f, 1.0f);
      const float sign = (cb.x < 0.0f && ca.y < 0.0f) ? -1.0f : 1.0f;
      return sign * std::sqrt(std::min(glm::dot(ca, ca), glm::dot(cb, cb)));
    }
    case PieceShape::Torus:
      return glm::length(vec2(glm::length(vec2(q.x, q.z)) - s.radius, q.y)) - s.tubeRadius;
  }
  return 1e9f;
}

float PieceDistance(const Piece& s, const vec3& p) {
  const vec3 q = vec3(s.toFrame * glm::vec4(p, 1.0f));
  float d = 0.0f;
  if (s.shape == PieceShape::Sphere) {
    d = Ellipsoid(q, vec3(0.0f), s.radius * s.scale);
  } else {
    d = UnitShapeDistance(s, q / s.scale) * std::min({s.scale.x, s.scale.y, s.scale.z});
  }
  return d * s.stretch;
}

// The largest stretch of a linear map: power iteration on AᵀA, started from its longest column (which
// is never at right angles to the direction stretched most, unlike a fixed start can be).
float LargestStretch(const glm::mat3& a) {
  const glm::mat3 m = glm::transpose(a) * a;
  vec3 v = m[0];
  if (glm::length(m[1]) > glm::length(v)) v = m[1];
  if (glm::length(m[2]) > glm::length(v)) v = m[2];
  if (glm::length(v) <= 0.0f) return 0.0f;
  v = glm::normalize(v);
  float value = 0.0f;
  for (int i = 0; i < 32; ++i) {
    const vec3 w = m * v;
    value = glm::length(w);
    if (value <= 0.0f) return 0.0f;
    v = w / value;
  }
  return std::sqrt(value);
}

float BoundingRadius(const FigurePiece& f) {
  switch (f.shape) {
    case PieceShape::Sphere:
      return f.radius;
    case PieceShape::Cube:
    case PieceShape::RoundedBox:
    case PieceShape::Plane:
    case PieceShape::Quad:
      return glm::length(f.size * 0.5f);
    case PieceShape::Capsule:
      return std::max(f.radius, f.height * 0.5f);
    case PieceShape::Cylinder:
    case PieceShape::Cone:
      return std::sqrt(f.radius * f.radius + f.height * f.height * 0.25f);
    case PieceShape::Torus:
      return f.radius + f.tubeRadius;
  }
  return 0.0f;
}

// The pieces near one pixel and how they make one surface.
class ModelScene {
 public:
  ModelScene(const std::vector<Piece>& all, float blend) : all_(all), blend_(blend) {}

  // Keeps the pieces whose bounds come within `margin` pixels of the pixel square at (x, y).
  void Select(int x, int y, float margin) {
    near_.clear();
    const vec2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    front_ = -1e9f;
    for (const Piece& s : all_) {
      if (glm::length(vec2(s.centre) - c) < s.bound + margin + 0.71f) {
        near_.push_back(&s);
        front_ = std::max(front_, s.centre.z + s.bound);
      }
    }
  }
  bool Empty() const { return near_.empty(); }
  float Front() const { return front_; }

  // Distance to the surface; `which` gets the nearest piece (its colour).
  float Distance(const vec3& p, const Piece** which = nullptr) const {
    float blob = 1e9f, rest = 1e9f, nearest = 1e9f;
    for (const Piece* s : near_) {
      const float d = PieceDistance(*s, p);
      if (s->blobPart) {
        blob = blob > 1e8f ? d : SmoothMin(blob, d, blend_);
      } else {
        rest = std::min(rest, d);
      }
      if (which && d < nearest) {
        nearest = d;
        *which = s;
      }
    }
    return std::min(blob, rest);
  }

 private:
  const std::vector<Piece>& all_;
  float blend_;
  std::vector<const Piece*> near_;
  float front_ = 0.0f;
};

bool MarchModel(const ModelScene& scene, const vec2& q, vec3& hit, const Piece*& piece) {
  const float start = scene.Front() + 1.0f;
  float t = 0.0f;
  for (int step = 0; step < 200 && t < 2.0f * PREVIEW_SIZE; ++step) {
    const vec3 p{q.x, q.y, start - t};
    const float d = scene.Distance(p);
    if (d < 0.01f) {
      hit = p;
      scene.Distance(p, &piece);
      return true;
    }
    t += d;
  }
  return false;
}

}  // namespace

PreviewImage RenderBlobPreview(const glm::vec4& mainColor, int supersample) {
  supersample = std::clamp(supersample, 1, 8);
  const vec3 base{SrgbToLinear(std::clamp(mainColor.x, 0.0f, 1.0f)), SrgbToLinear(std::clamp(mainColor.y, 0.0f, 1.0f)),
                  SrgbToLinear(std::clamp(mainColor.z, 0.0f, 1.0f))};
  const vec3 shadowColour = base * 0.15f;
  PreviewImage image{PREVIEW_SIZE, PREVIEW_SIZE, std::vector<std::uint8_t>(PREVIEW_SIZE * PREVIEW_SIZE * 4)};
  const float step = 1.0f / static_cast<float>(supersample);
  const float samples = static_cast<float>(supersample * supersample);
  for (int y = 0; y < PREVIEW_SIZE; ++y) {
    for (int x = 0; x < PREVIEW_SIZE; ++x) {
      vec3 premultiplied{0.0f};
      float alpha = 0.0f;
      for (int sy = 0; sy < supersample; ++sy) {
        for (int sx = 0; sx < supersample; ++sx) {
          const vec2 q{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                       static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step};
          vec3 hit;
          if (March(q, hit)) {
            premultiplied += Shade(hit, base);
            alpha += 1.0f;
          } else {
            const float a = GroundShadow(q);
            premultiplied += shadowColour * a;
            alpha += a;
          }
        }
      }
      StorePixel(image, x, y, premultiplied, alpha, samples, base);
    }
  }
  return image;
}

PreviewImage RenderSkinPreview(const SkinFigure& figure, int supersample) {
  if (figure.pieces.empty()) return RenderBlobPreview(figure.mainColor, supersample);
  supersample = std::clamp(supersample, 1, 8);
  const auto linear = [](const glm::vec3& srgb) {
    return vec3(SrgbToLinear(std::clamp(srgb.x, 0.0f, 1.0f)), SrgbToLinear(std::clamp(srgb.y, 0.0f, 1.0f)),
                SrgbToLinear(std::clamp(srgb.z, 0.0f, 1.0f)));
  };
  const vec3 base = linear(glm::vec3(figure.mainColor));

  // Picture space from model space: the stage's turn, then x right, y down and z towards the viewer
  // (the stage's camera looks along +z), at MODEL_SCALE pixels a unit. A model too large for the
  // picture is drawn smaller, so nothing is cut off.
  const glm::quat turn = glm::angleAxis(glm::radians(MODEL_TURN.y), vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(MODEL_TURN.x), vec3(1, 0, 0)) *
                         glm::angleAxis(glm::radians(MODEL_TURN.z), vec3(0, 0, 1));
  const glm::mat4 view = glm::scale(glm::mat4(1.0f), vec3(1.0f, -1.0f, -1.0f)) * glm::mat4_cast(turn);
  std::vector<Piece> pieces;
  float top = 0.0f, left = 0.0f, right = 0.0f;  // extents in view units from the model's origin
  for (const FigurePiece& f : figure.pieces) {
    const glm::mat4 m = view * f.frame;
    const vec3 c{m[3]};
    const float stretch = LargestStretch(glm::mat3(m));
    const float r = BoundingRadius(f) * std::max({f.scale.x, f.scale.y, f.scale.z}) * stretch;
    top = std::max(top, -(c.y - r));
    left = std::max(left, -(c.x - r));
    right = std::max(right, c.x + r);
    Piece p{f.shape, f.size,  f.radius, f.height, f.tubeRadius,    f.cornerRadius,     f.scale,
            m,       stretch, c,        r,        linear(f.color), linear(f.emission), f.blobPart};
    pieces.push_back(p);
  }
  float scale = MODEL_SCALE;
  if (top > 0.0f) scale = std::min(scale, (MODEL_GROUND_Y - MODEL_MARGIN) / top);
  if (left > 0.0f) scale = std::min(scale, (CX - MODEL_MARGIN) / left);
  if (right > 0.0f) scale = std::min(scale, (CX - MODEL_MARGIN) / right);
  const glm::mat4 toPicture = glm::scale(glm::translate(glm::mat4(1.0f), vec3(CX, MODEL_GROUND_Y, 0.0f)), vec3(scale));
  for (Piece& p : pieces) {
    const glm::mat4 m = toPicture * p.toFrame;
    p.centre = vec3(m[3]);
    p.bound *= scale;
    // The shortest stretch of the map to the picture is 1 / the longest of its inverse.
    p.toFrame = glm::inverse(m);
    const float inverseStretch = LargestStretch(glm::mat3(p.toFrame));
    p.stretch = inverseStretch > 0.0f ? 1.0f / inverseStretch : 0.0f;
  }

  ModelScene scene(pieces, MODEL_BLEND * scale);
  const auto distance = [&scene](const vec3& p) { return scene.Distance(p); };
  const vec3 shadowColour = base * 0.15f;
  const vec2 shadowCentre{CX, MODEL_GROUND_Y + 2.0f};
  const vec2 shadowRadii = vec2(0.55f, 0.08f) * scale;
  PreviewImage image{PREVIEW_SIZE, PREVIEW_SIZE, std::vector<std::uint8_t>(PREVIEW_SIZE * PREVIEW_SIZE * 4)};
  const float step = 1.0f / static_cast<float>(supersample);

  struct Sample {
    vec3 colour;
    float alpha;
    const Piece* piece;
  };
  const auto sample = [&](int x, int y, int sx, int sy) {
    const vec2 q{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                 static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step};
    vec3 hit;
    const Piece* piece = nullptr;
    if (!scene.Empty() && MarchModel(scene, q, hit, piece)) {
      const vec3 n = NormalOf(hit, distance);
      const float ao = OcclusionOf(hit, n, distance);
      return Sample{Diffuse(n, ao, piece->color) + piece->emission + Gloss(n, ao, piece->color), 1.0f, piece};
    }
    const float a = GroundShadow(q, shadowCentre, shadowRadii);
    return Sample{shadowColour * a, a, nullptr};
  };
  for (int y = 0; y < PREVIEW_SIZE; ++y) {
    for (int x = 0; x < PREVIEW_SIZE; ++x) {
      scene.Select(x, y, scale * MODEL_BLEND + AO_REACH);
      // Every other sample first: where they all meet one piece, or all miss, they stand for the
      // pixel; edges and the borders between pieces get every sample.
      vec3 premultiplied{0.0f};
      float alpha = 0.0f, count = 0.0f;
      bool uniform = true;
      const Piece* first = nullptr;
      for (int sy = 0; sy < supersample; sy += 2) {
        for (int sx = 0; sx < supersample; sx += 2) {
          const Sample s = sample(x, y, sx, sy);
          if (count == 0.0f) first = s.piece;
          uniform = uniform && s.piece == first;
          premultiplied += s.colour;
          alpha += s.alpha;
          count += 1.0f;
        }
      }
      if (!uniform) {
        for (int sy = 0; sy < supersample; ++sy) {
          for (int sx = 0; sx < supersample; ++sx) {
            if (sx % 2 == 0 && sy % 2 == 0) continue;
            const Sample s = sample(x, y, sx, sy);
            premultiplied += s.colour;
            alpha += s.alpha;
            count += 1.0f;
          }
        }
      }
      StorePixel(image, x, y, premultiplied, alpha, count, base);
    }
  }
  return image;
}

void WritePng(const std::filesystem::path& file, const PreviewImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw ContentError(file.string() + ": preview image has no pixels or a wrong buffer size");
  }
  const std::string name = file.string();
  if (stbi_write_png(name.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    throw ContentError(name + ": cannot write the PNG file");
  }
}

}  // namespace content
