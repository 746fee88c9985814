#include "content/icons/IconArt.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "content/ContentError.h"

namespace content {
namespace {

constexpr float PI = 3.14159265358979f;

// Signed distance to a rounded square of half-size h and corner radius r, centred at 0.
float RoundedSquare(float x, float y, float h, float r) {
  const float qx = std::fabs(x) - (h - r), qy = std::fabs(y) - (h - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Coverage of a pixel by a shape from its signed distance in pixels (about one pixel of ramp).
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Straight-alpha "over" of colour (r, g, b) at alpha a onto pixel p.
void Over(std::uint8_t* p, float r, float g, float b, float a) {
  const float da = p[3] / 255.0f;
  const float oa = a + da * (1.0f - a);
  if (oa <= 0.0f) return;
  const float src[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) {
    const float d = p[c] / 255.0f;
    p[c] = static_cast<std::uint8_t>(std::lround(255.0f * (src[c] * a + d * da * (1.0f - a)) / oa));
  }
  p[3] = static_cast<std::uint8_t>(std::lround(255.0f * oa));
}

// The 256-pixel blob preview scaled to size (box filter when shrinking, bilinear otherwise).
PreviewImage Resample(const PreviewImage& src, int size) {
  PreviewImage out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const float scale = static_cast<float>(src.width) / static_cast<float>(size);
  const int taps = std::max(1, static_cast<int>(std::ceil(scale)));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          const int sx = std::clamp(static_cast<int>((x + (i + 0.5f) / taps) * scale), 0, src.width - 1);
          const int sy = std::clamp(static_cast<int>((y + (j + 0.5f) / taps) * scale), 0, src.height - 1);
          const std::uint8_t* p = &src.rgba[(static_cast<std::size_t>(sy) * src.width + sx) * 4];
          const float a = p[3] / 255.0f;
          for (int c = 0; c < 3; ++c) acc[c] += p[c] * a;  // premultiplied while averaging
          acc[3] += a;
        }
      }
      std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const float n = static_cast<float>(taps * taps);
      const float a = acc[3] / n;
      for (int c = 0; c < 3; ++c) o[c] = a > 0 ? static_cast<std::uint8_t>(std::lround(acc[c] / n / a)) : 0;
      o[3] = static_cast<std::uint8_t>(std::lround(255.0f * a));
    }
  }
  return out;
}

}  // namespace

PreviewImage RenderAppIcon(int size) {
  if (size < 16) throw ContentError("app icon: size " + std::to_string(size) + " is below 16 pixels");
  PreviewImage icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const float s = static_cast<float>(size);
  const float half = s * 0.47f, radius = s * 0.2f;
  // The tile: a sky gradient, lighter at the top, like the game's backdrop.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - s / 2, py = y + 0.5f - s / 2;
      const float a = Coverage(RoundedSquare(px, py, half, radius));
      if (a <= 0) continue;
      const float t = (y + 0.5f) / s;
      Over(&icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4], 0.62f - 0.22f * t, 0.80f - 0.18f * t,
           1.0f - 0.08f * t, a);
    }
  }
  // The blob in the starting skin's gold, a little larger than the tile's inside.
  const PreviewImage blob = Resample(RenderBlobPreview({1.0f, 0.80f, 0.16f, 1.0f}), static_cast<int>(s * 0.92f));
  const int offset = (size - blob.width) / 2;
  for (int y = 0; y < blob.height; ++y) {
    for (int x = 0; x < blob.width; ++x) {
      const std::uint8_t* p = &blob.rgba[(static_cast<std::size_t>(y) * blob.width + x) * 4];
      const int ty = y + offset + size / 40, tx = x + offset;
      if (p[3] == 0 || tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      Over(&icon.rgba[(static_cast<std::size_t>(ty) * size + tx) * 4], p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f,
           p[3] / 255.0f);
    }
  }
  return icon;
}

PreviewImage RenderGear(int size) {
  if (size < 16) throw ContentError("gear: size " + std::to_string(size) + " is below 16 pixels");
  PreviewImage gear{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const float s = static_cast<float>(size);
  const float outer = s * 0.46f, inner = s * 0.34f, hole = s * 0.15f;
  constexpr int TEETH = 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - s / 2, py = y + 0.5f - s / 2;
      const float r = std::sqrt(px * px + py * py);
      // A tooth covers the middle 45% of each eighth of the turn: the rim's radius steps
      // between the body and the teeth, softened over a few pixels by the angular ramp below.
      const float turn = std::atan2(py, px) / (2 * PI) * TEETH;
      const float frac = std::fabs(turn - std::floor(turn) - 0.5f);    // 0 in a tooth's middle, 0.5 between
      const float toothEdge = (frac - 0.225f) * (2 * PI * r / TEETH);  // pixels from the tooth's side
      const float body = r - inner;
      const float tooth = std::max(r - outer, toothEdge);
      const float shape = std::max(std::min(body, tooth), hole - r);
      const float a = Coverage(shape);
      if (a <= 0) continue;
      std::uint8_t* p = &gear.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(255.0f * a));
    }
  }
  return gear;
}

std::vector<std::filesystem::path> WriteDesktopArt(const std::filesystem::path& iconDir,
                                                   const std::filesystem::path& assetsDir) {
  std::vector<std::filesystem::path> written;
  auto write = [&written](const std::filesystem::path& file, const PreviewImage& image) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) throw ContentError(file.parent_path().string() + ": cannot create folder: " + ec.message());
    WritePng(file, image);
    written.push_back(file);
  };
  for (int size : ICON_SIZES) write(iconDir / std::to_string(size) / "blobway.png", RenderAppIcon(size));
  write(assetsDir / "UI" / "Gear.png", RenderGear(GEAR_SIZE));
  return written;
}

}  // namespace content
