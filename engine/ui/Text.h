// Text: a line or block of text drawn inside its rectangle with a font size (canvas units),
// an alignment of the block within the rectangle, a style and the Graphic's colour. Only the
// model: a backend lays out and draws the glyphs.
#pragma once

#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s) { fontStyle_ = s; }

  void Reflect(Reflector& r) override {
    Graphic::Reflect(r);
    Field(r, "text", text_);
    Field(r, "fontSize", fontSize_);
    if (fontSize_ < 1) fontSize_ = 1;
    Field(r, "alignment", alignment_);
    Field(r, "fontStyle", fontStyle_);
  }

 private:
  std::string text_;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  FontStyle fontStyle_ = FontStyle::Normal;
};

}  // namespace engine
