// Image: a sprite (or a plain colour when it has none) drawn in its rectangle, tinted by the
// Graphic's colour. A filled image shows only fillAmount of itself, cut horizontally,
// vertically or as a pie (radial) from its fill origin; preserveAspect fits the sprite
// inside the rectangle without stretching; cornerRadius rounds a plain panel's corners.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  Sprite* sprite() const { return sprite_.Get(); }
  void SetSprite(Sprite* s) { sprite_ = s; }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Where the fill starts: 0 left / bottom / the top of the circle, 1 right / top / ...
  // (radial: 0 top, 1 right, 2 bottom, 3 left).
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }
  // 0..1 (clamped); drawn only when type is Filled.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float a) { fillAmount_ = Clamp01(a); }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Corner radius in canvas units (0: square corners).
  float cornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float r) { cornerRadius_ = r < 0 ? 0 : r; }

  // The part of the rectangle the sprite covers with preserveAspect (the whole rectangle
  // otherwise, or without a sprite), in local space.
  Rect drawRect() const;

  void Reflect(Reflector& r) override;

 private:
  AssetRef<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  bool preserveAspect_ = false;
  float cornerRadius_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Filled")
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial360")
