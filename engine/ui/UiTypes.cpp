#include "engine/io/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// The ui module's component and asset types, by the names assets use.
void RegisterUiTypes(Registry& r) {
  r.RegisterComponent<RectTransform>("RectTransform");
  r.RegisterComponent<Canvas>("Canvas");
  r.RegisterComponent<CanvasGroup>("CanvasGroup");
  r.RegisterComponent<Image>("Image");
  r.RegisterComponent<Text>("Text");
  r.RegisterComponent<Button>("Button");
  r.RegisterComponent<ScrollRect>("ScrollRect");
  r.RegisterComponent<RectMask2D>("RectMask2D");
  r.RegisterMethod<Button>("Button", "Press", &Button::Press);
  // Image sprites are Texture2D assets: the render module registers the ".png" loader.
}

}  // namespace engine
