/*
 * Works out where an image's sprite lands inside its rectangle and reflects the image's settings.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Rect Image::drawRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const Sprite* s = sprite();
  if (!preserveAspect_ || !s || s->width() <= 0 || s->height() <= 0 || r.size.x <= 0 || r.size.y <= 0) return r;
  float spriteAspect = static_cast<float>(s->width()) / static_cast<float>(s->height());
  float rectAspect = r.size.x / r.size.y;
  Vec2 size = r.size;
  // A 200x100 sprite in a 100x100 rectangle keeps the width and becomes 100x50; a 50x100 one keeps
  // the height and becomes 50x100.
  if (spriteAspect > rectAspect)
    size.y = r.size.x / spriteAspect;
  else
    size.x = r.size.y * spriteAspect;
  return {r.center() - size * 0.5f, size};
}

void Image::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  Field(r, "sprite", sprite_);
  Field(r, "imageType", type_);  // "type" names the component in assets
  Field(r, "fillMethod", fillMethod_);
  Field(r, "fillOrigin", fillOrigin_);
  Field(r, "fillClockwise", fillClockwise_);
  Field(r, "fillAmount", fillAmount_);
  // Reflection writes the field directly, past SetFillAmount, so the range is restored here.
  fillAmount_ = Clamp01(fillAmount_);
  Field(r, "preserveAspect", preserveAspect_);
  Field(r, "cornerRadius", cornerRadius_);
}

}  // namespace engine
