/*
 * Checks how images and texts read their fields from JSON assets, including a sprite whose file is
 * damaged. Each test writes its files into a temporary folder, points a World's asset roots there,
 * loads a template and inspects the components on the template itself, without instantiating it.
 * The PNG files are made on the spot with stb_image_write, compiled as static functions so that
 * they cannot clash with another copy in the same program. Files must be written before the
 * template is loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

// An asset folder for one test, removed afterwards.
struct AssetFolder {
  // The path depends only on the process, so tests in one process use the same folder in turn,
  // each removing it at its end. Declare the folder before the World, so that it is removed after
  // the World is gone.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("blobway-ui-image-" + std::to_string(::getpid()));
  AssetFolder() { std::filesystem::create_directories(root / "Skins" / "Preview"); }
  ~AssetFolder() { std::filesystem::remove_all(root); }
};

}  // namespace

TEST(Image, AnAuthoredImageLoadsItsSpriteAndFitsItWhenAskedToKeepItsAspect) {
  AssetFolder folder;
  // 4 x 2 pixels, the top row red, the bottom row blue.
  std::vector<uint8_t> px;
  // PNG rows are written top first, so y = 0 is the top row here.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) px.insert(px.end(), {uint8_t(y == 0 ? 255 : 0), 0, uint8_t(y == 0 ? 0 : 255), 255});
  // The last argument is the row stride: 4 pixels of 4 bytes make 16. The writer returns 0 on
  // failure.
  ASSERT_NE(stbi_write_png((folder.root / "Skins/Preview/Santa.png").c_str(), 4, 2, 4, px.data(), 16), 0);
  // The fill amount of 1.5 is out of range on purpose, to show that reading an asset clamps it as
  // well.
  std::ofstream(folder.root / "Icon.json") << R"({ "format": 1, "name": "Icon", "components": [
      { "type": "RectTransform", "sizeDelta": [200, 200] },
      { "type": "Image", "sprite": "Skins/Preview/Santa", "preserveAspect": true, "imageType": "Filled",
        "fillMethod": "Radial360", "fillAmount": 1.5, "color": [1, 1, 1, 0.5] } ] })";
  WorldConfig config;
  config.assetRoots = {folder.root.string()};
  World w(config);
  w.scenes().CreateScene("Test");
  GameObject* tmpl = w.resources().LoadTemplate("Icon");
  ASSERT_NE(tmpl, nullptr);
  Image* img = tmpl->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  ASSERT_NE(img->sprite(), nullptr);
  EXPECT_EQ(img->sprite()->width(), 4);
  EXPECT_EQ(img->sprite()->height(), 2);
  // With rows counted from the bottom, y = 1 is the upper of the two rows, the red one.
  EXPECT_EQ(img->sprite()->GetPixel(0, 1), Color(1, 0, 0, 1)) << "rows run bottom to top";
  EXPECT_EQ(img->type(), ImageType::Filled);
  EXPECT_EQ(img->fillMethod(), FillMethod::Radial360);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f) << "clamped to 0..1";
  EXPECT_FLOAT_EQ(img->color().a, 0.5f);
  // A 2:1 picture in a square keeps its shape, centred.
  ExpectRect(img->drawRect(), {-100, -50}, {200, 100});
  // Without the aspect kept, the picture fills the whole 200 x 200 square; the fit above had cut
  // its height to 200 * 2 / 4 = 100.
  img->SetPreserveAspect(false);
  ExpectRect(img->drawRect(), {-100, -100}, {200, 200});
}

TEST(Text, FieldsReadFromAnAssetAndKeepAUsableFontSize) {
  AssetFolder folder;
  std::ofstream(folder.root / "Label.json") << R"({ "format": 1, "name": "Label", "components": [
      { "type": "RectTransform" },
      { "type": "Text", "text": "LEVEL 3", "fontSize": 64, "alignment": "UpperLeft", "fontStyle": "Bold" } ] })";
  WorldConfig config;
  config.assetRoots = {folder.root.string()};
  World w(config);
  GameObject* tmpl = w.resources().LoadTemplate("Label");
  ASSERT_NE(tmpl, nullptr);
  Text* t = tmpl->GetComponent<Text>();
  EXPECT_EQ(t->text(), "LEVEL 3");
  EXPECT_EQ(t->fontSize(), 64);
  EXPECT_EQ(t->alignment(), TextAnchor::UpperLeft);
  EXPECT_EQ(t->fontStyle(), FontStyle::Bold);
  // Zero is raised to 1 rather than stored or ignored: ignoring it would have left 64.
  t->SetFontSize(0);
  EXPECT_EQ(t->fontSize(), 1);
}

// A damaged picture costs that picture only: the image that shows it is drawn in a plain colour,
// the tree that holds it loads, and the file is named once and kept among the World's failures.
TEST(Image, ADamagedSpriteIsDrawnAsAPlainColourAndNamedOnce) {
  AssetFolder folder;
  // 4 x 4 pixels of 4 bytes, all 200. That is about 0.78 as a colour, far enough from the 0.8
  // expected below to tell the replacement from the real picture.
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  ASSERT_NE(stbi_write_png((folder.root / "Skins/Preview/Santa.png").c_str(), 4, 4, 4, px.data(), 16), 0);
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 keeps the picture's size
  // readable and ends before any pixel data.
  std::filesystem::resize_file(folder.root / "Skins/Preview/Santa.png", 40);  // cut before the pixels
  std::ofstream(folder.root / "Icon.json") << R"({ "format": 1, "name": "Icon", "components": [
      { "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image", "sprite": "Skins/Preview/Santa" } ] })";
  WorldConfig config;
  config.assetRoots = {folder.root.string()};
  World w(config);
  w.scenes().CreateScene("Test");
  // Starts before the load, so that the message about the damaged file is captured.
  LogCapture log;
  GameObject* tmpl = w.resources().LoadTemplate("Icon");
  ASSERT_NE(tmpl, nullptr) << log.Text();
  const Texture2D* sprite = tmpl->GetComponent<Image>()->sprite();
  ASSERT_NE(sprite, nullptr);
  // The file's header says 4 wide, so a width of 1 shows that a stand-alone plain texture took its
  // place.
  EXPECT_EQ(sprite->width(), 1);
  EXPECT_NEAR(sprite->GetPixel(0, 0).r, 0.8f, 0.01f);
  EXPECT_EQ(sprite->GetPixel(0, 0).a, 1.0f);
  // Asking again must give the same texture; the line count checked next also proves that this
  // second request logged nothing more.
  EXPECT_EQ(w.resources().Load<Texture2D>("Skins/Preview/Santa"), sprite);
  ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
  // Searching backwards from position 0 can only match at the start, so this tests that the
  // message begins with the file's name.
  EXPECT_EQ(log.Lines()[0].text.rfind("Skins/Preview/Santa.png: ", 0), 0u) << log.Text();
  EXPECT_NE(log.Lines()[0].text.find("(drawn as a plain colour)"), std::string::npos) << log.Text();
  EXPECT_EQ(w.resources().failures(), std::vector<std::string>{log.Lines()[0].text});
}
