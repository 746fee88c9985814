#include "content/previews/BlobPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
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

vec3 Normal(const vec3& p) {
  constexpr float e = 0.25f;
  const vec3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
  return glm::normalize(k1 * Scene(p + k1 * e) + k2 * Scene(p + k2 * e) + k3 * Scene(p + k3 * e) +
                        k4 * Scene(p + k4 * e));
}

// How open the surface is around p (1 open, towards 0 in the creases where parts meet).
float Occlusion(const vec3& p, const vec3& n) {
  float occ = 0.0f;
  float weight = 1.0f;
  for (int i = 1; i <= 5; ++i) {
    const float h = 1.5f + 4.0f * static_cast<float>(i);
    occ += (h - Scene(p + n * h)) * weight;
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

vec3 Shade(const vec3& p, const vec3& base) {
  const vec3 n = Normal(p);
  const float ao = Occlusion(p, n);
  // Wrapped diffuse, balanced so a surface facing the viewer shows the base colour unchanged.
  const float diffuse = std::clamp((glm::dot(n, LIGHT_DIR) + 0.3f) / 1.3f, 0.0f, 1.0f);
  const vec3 deep = base * glm::mix(vec3(1.0f), glm::sqrt(base), 0.5f);  // richer colour in the shade
  vec3 col = glm::mix(deep * 0.4f, base * 1.0f, std::clamp(diffuse / 0.77f, 0.0f, 1.3f)) * glm::mix(1.0f, ao, 0.85f);
  const float luminance = glm::dot(base, vec3(0.2126f, 0.7152f, 0.0722f));
  col = PaintFace(vec2(p), col, 1.0f - SmoothStep(0.02f, 0.08f, luminance));
  // A tight glossy highlight, like on a soft gummy sweet.
  const vec3 half = glm::normalize(LIGHT_DIR + VIEW_DIR);
  const float nh = std::max(glm::dot(n, half), 0.0f);
  col += vec3(std::pow(nh, 80.0f) * 0.6f);
  // Rim light from behind on the right, tinted towards white, so dark skins still show their outline.
  const float facing = std::max(n.z, 0.0f);
  const float fresnel = std::pow(1.0f - facing, 3.0f);
  const vec2 side = glm::length(vec2(n)) > 0.0f ? glm::normalize(vec2(n)) : vec2(0.0f);
  const float fromBack = 0.35f + 0.65f * std::max(glm::dot(side, glm::normalize(vec2(0.8f, -0.6f))), 0.0f);
  col += glm::mix(vec3(1.0f), base, 0.3f) * (fresnel * fromBack * 0.75f * ao);
  return col;
}

// Opacity of the soft contact shadow under the feet at q.
float GroundShadow(const vec2& q) {
  const float e = glm::length((q - vec2(CX, 241.0f)) / vec2(60.0f, 9.0f));
  return 0.3f * (1.0f - SmoothStep(0.15f, 1.0f, e));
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
      // Fully transparent pixels keep a dark version of the skin colour, so filtering at the edge
      // of the figure does not bleed black into it.
      const vec3 straight = alpha > 0.0f ? premultiplied / alpha : base * 0.5f;
      std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * PREVIEW_SIZE + static_cast<std::size_t>(x)) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(LinearToSrgb(straight[c]) * 255.0f));
      out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha / samples, 0.0f, 1.0f) * 255.0f));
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
