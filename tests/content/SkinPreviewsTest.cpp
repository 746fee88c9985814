/*
 * Runs the preview generator on a fixture folder and on small asset trees written to temporary
 * folders, then decodes the PNG files it returns and judges them by colour, position and
 * transparency. The model tests build skin JSON from string pieces in orange and green, so that
 * counting pixels of each colour tells where an added piece was drawn. Two tests go below the
 * generator, to the renderer and to the colour reader. The last feeds it broken data and checks
 * both the error text and that no preview folder appears.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "content/ContentError.h"
#include "content/previews/BlobPreview.h"
#include "content/previews/SkinCatalogue.h"
#include "content/previews/SkinPreviews.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// Found from this source file's own path as the compiler was given it, so the fixtures need no
// copying next to the test program. If that path is relative, the tests depend on the working
// directory.
const std::filesystem::path FIXTURES = std::filesystem::path(__FILE__).parent_path() / "fixtures";

struct Rgba {
  int r, g, b, a;
};

// Decoded pixels, four bytes each, row by row from the top. A failed load leaves the size at 0 and
// the pixels empty, so a test must assert the width before it calls At, which checks no bounds.
struct LoadedPng {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  Rgba At(int x, int y) const {
    const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The final 4 makes the decoder deliver RGBA whatever the file holds; channels receives the file's
// own count and isn't used. A failure is recorded without stopping the test, and the caller gets
// the empty picture. The decoder's buffer is copied before it is freed, so the result owns its
// pixels.
LoadedPng LoadPng(const std::filesystem::path& file) {
  LoadedPng png;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
  if (data == nullptr) {
    ADD_FAILURE() << file << ": " << stbi_failure_reason();
    return png;
  }
  png.pixels.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
  stbi_image_free(data);
  return png;
}

// Creates the parent folders first, because opening a stream doesn't. The temporary stream closes
// at the end of the statement, so the text is on disk before the generator reads it. An existing
// file is replaced.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(SkinPreviews, TheFixtureCatalogueGivesOnePictureInEachSkinsColour) {
  struct Expected {
    std::string id;
    std::array<float, 3> color;
  };
  // Files are compared by index, so this order must be the order in which the generator returns
  // the fixture skins.
  const std::vector<Expected> skins{
      {"Berry", {0.85f, 0.2f, 0.45f}}, {"Mint", {0.3f, 0.85f, 0.6f}}, {"Ink", {0.08f, 0.08f, 0.12f}}};
  TempFolder tmp;
  const std::vector<std::filesystem::path> files = content::GenerateSkinPreviews(FIXTURES, tmp.Path());
  ASSERT_EQ(files.size(), skins.size());
  for (std::size_t i = 0; i < skins.size(); ++i) {
    SCOPED_TRACE(skins[i].id);
    EXPECT_EQ(files[i], tmp.Path() / "Skins" / "Preview" / (skins[i].id + ".png"));
    const LoadedPng png = LoadPng(files[i]);
    ASSERT_EQ(png.width, 256);
    ASSERT_EQ(png.height, 256);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
      EXPECT_EQ(png.At(x, y).a, 0) << "corner " << x << "," << y;
    }
    // The body's centre is where the skin's colour should show nearly unshaded. For Berry, red is
    // 0.85 * 255 = 216.75, so 207 to 226 passes.
    const Rgba centre = png.At(content::PREVIEW_BODY_CENTRE.x, content::PREVIEW_BODY_CENTRE.y);
    EXPECT_EQ(centre.a, 255);
    EXPECT_NEAR(centre.r, skins[i].color[0] * 255.0f, 10.0f);
    EXPECT_NEAR(centre.g, skins[i].color[1] * 255.0f, 10.0f);
    EXPECT_NEAR(centre.b, skins[i].color[2] * 255.0f, 10.0f);
  }
}

// A small skin in the shipped skins' layout: the blob's head, body and arms (orange) with `extra`
// objects added to the head's children ("head") or the left arm's ("arm").
std::string ModelSkin(const std::string& onHead, const std::string& onArm) {
  // Builds one blob part as JSON. The name serves as both the object's name and its blobType. The
  // place, shape and children are pasted in as they are, so each must already be valid JSON, and
  // children may be empty or objects separated by commas.
  const auto part = [](const char* name, const char* place, const char* shape, const std::string& children) {
    return std::string(R"({"name":")") + name + R"(","transform":)" + place + R"(,"components":[)" + shape +
           R"(,{"type":"MeshRenderer","sharedMaterials":["Skins/Materials/Main"]},{"type":"BlobRenderer","blobType":")" +
           name + R"("}],"children":[)" + children + "]}";
  };
  // The main colour repeats the orange of the Main material. The inactive Bubble at the end is a
  // large green sphere around the body: if it were drawn, the cases that expect no green pixels
  // would fail.
  return R"({"name":"Test","components":[{"type":"SkinModel","mainColor":[0.9,0.5,0.1,1],"bubble":"Bubble"}],"children":[)" +
         part("Head", R"({"position":[0,1.35,0]})", R"({"type":"Primitive","shape":"Sphere","radius":0.3})", onHead) +
         "," +
         part("Body", R"({"position":[0,0.78,0],"scale":[1,1.1,0.9]})",
              R"({"type":"Primitive","shape":"Sphere","radius":0.4})", "") +
         "," +
         part("ArmLeft", R"({"position":[-0.5,0.85,0],"rotation":[0,0,-25]})",
              R"({"type":"Primitive","shape":"Capsule","radius":0.11,"height":0.55})", onArm) +
         "," +
         part("ArmRight", R"({"position":[0.5,0.85,0],"rotation":[0,0,25]})",
              R"({"type":"Primitive","shape":"Capsule","radius":0.11,"height":0.55})", "") +
         R"(,{"name":"Bubble","active":false,"transform":{"position":[0,0.7,0]},"components":[{"type":"Primitive","shape":"Sphere","radius":0.7},{"type":"MeshRenderer","sharedMaterials":["Skins/Materials/Green"]}]}]})";
}

// Lays out a whole asset folder with one skin, Test. A material named "Skins/Materials/Main" in
// the skin is the file of that path plus .json under the assets. Glass has the same green as Green
// but an alpha of 0.4.
void WriteModelAssets(const std::filesystem::path& assets, const std::string& skin) {
  WriteText(assets / "ShopData.json", R"({"skinList":["Test"]})");
  WriteText(assets / "Skins" / "Test.json", skin);
  WriteText(assets / "Skins" / "Materials" / "Main.json", R"({"type":"Material","color":[0.9,0.5,0.1,1]})");
  WriteText(assets / "Skins" / "Materials" / "Green.json", R"({"type":"Material","color":[0.05,0.9,0.1,1]})");
  WriteText(assets / "Skins" / "Materials" / "Glass.json",
            R"({"type":"Material","color":[0.05,0.9,0.1,0.4],"transparent":true})");
}

// The shape is a run of JSON fields without braces, such as "shape":"Sphere","radius":0.12, and
// the position is a JSON array. The position is relative to the part the piece hangs on.
std::string GreenPiece(const char* shape, const char* position, const char* material = "Green") {
  return std::string(R"({"name":"Extra","transform":{"position":)") + position +
         R"(},"components":[{"type":"Primitive",)" + shape +
         R"(},{"type":"MeshRenderer","sharedMaterials":["Skins/Materials/)" + material + R"("]}]})";
}

TEST(SkinPreviews, APieceTheSkinPutsOnAPartShowsInItsColourWhereThePartIs) {
  // The head sits at height 1.35, so an offset of 0.4 puts the hat at 1.75, above the head's top
  // at 1.65. The ball's offset of -0.3 runs down the arm's own tilted axis, towards the hand.
  const std::string hat = GreenPiece(R"("shape":"Cone","radius":0.2,"height":0.3)", "[0,0.4,0]");
  const std::string ball = GreenPiece(R"("shape":"Sphere","radius":0.12)", "[0,-0.3,0]");
  struct Case {
    const char* what;
    std::string onHead, onArm;
    bool green;  // green pixels expected
    bool above;  // ...above the head's middle (else below it)
    int side;    // -1 left of the picture's middle, 1 right of it, 0 on it
  };
  // The inactive hat is the same hat with one more field: inserting at index 1 puts it just after
  // the opening brace. The bare blob is the control, showing that the model has no green of its
  // own.
  const std::vector<Case> cases{
      {"the bare blob", "", "", false, false, 0},
      {"a hat on the head", hat, "", true, true, 0},
      // The stage turns the model to face the viewer, so its left hand is on the picture's right.
      {"a ball in the left hand", "", ball, true, false, 1},
      {"an inactive hat", std::string(hat).insert(1, R"("active":false,)"), "", false, false, 0},
      {"a see-through hat", GreenPiece(R"("shape":"Cone","radius":0.2,"height":0.3)", "[0,0.4,0]", "Glass"), "", false,
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so no skin or picture from an earlier case can be read by
    // mistake.
    TempFolder tmp;
    WriteModelAssets(tmp.Path() / "assets", ModelSkin(c.onHead, c.onArm));
    const std::vector<std::filesystem::path> files =
        content::GenerateSkinPreviews(tmp.Path() / "assets", tmp.Path() / "out");
    ASSERT_EQ(files.size(), 1u);
    const LoadedPng png = LoadPng(files[0]);
    ASSERT_EQ(png.width, 256);
    // The head's middle: the topmost row of orange plus its radius (a fifth of the blob's height).
    int green = 0, top = -1, bottom = -1;
    double greenX = 0, greenY = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        const Rgba p = png.At(x, y);
        // Soft outline pixels are left out, since only solid ones give a clear colour.
        if (p.a < 250) continue;
        // The margins leave room for shading. Unshaded, the green material is about (13, 230, 26)
        // and passes here; the orange is about (230, 128, 26) and passes the other test, with red
        // 102 above green and 204 above blue.
        if (p.g > p.r + 80 && p.g > p.b + 80) {
          ++green;
          greenX += x;
          greenY += y;
        } else if (p.r > p.g + 40 && p.r > p.b + 80) {
          // Rows are visited downwards, so the first orange row sets top once, and bottom keeps
          // the last one seen.
          if (top < 0) top = y;
          bottom = y;
        }
      }
    }
    ASSERT_GT(top, 0) << "the orange blob is drawn";
    // If orange spans rows 30 to 230, the head's middle is taken as row 70. In the model the
    // head's radius of 0.3 is about 0.23 of the height from 0.34 to 1.65, close enough to tell
    // above from below.
    const double headMiddle = top + (bottom - top) * 0.2;
    // A case without green ends here, as the averages below would divide by zero.
    if (!c.green) {
      EXPECT_EQ(green, 0);
      continue;
    }
    // Must stay an assertion that stops the test: it guards the divisions, and it also rejects a
    // few stray pixels as proof of a piece.
    ASSERT_GT(green, 200);
    greenX /= green;
    greenY /= green;
    // Rows count downwards, so above means a smaller y.
    if (c.above)
      EXPECT_LT(greenY, headMiddle);
    else
      EXPECT_GT(greenY, headMiddle);
    // A centred piece must average within columns 112 to 144. Otherwise the sign of side turns the
    // comparison round: 1 needs an average beyond column 158, and -1 would need one below 98.
    if (c.side == 0)
      EXPECT_NEAR(greenX, 128, 16);
    else
      EXPECT_GT((greenX - 128) * c.side, 30);
  }
}

// Calls the renderer directly with a colour, so neither a skin file nor PNG encoding is involved.
TEST(SkinPreviews, TheFigureIsSurroundedByTransparencyAndHasSoftEdges) {
  const content::PreviewImage image = content::RenderBlobPreview({0.9f, 0.6f, 0.1f, 1.0f});
  ASSERT_EQ(image.rgba.size(), 256u * 256u * 4u);
  const auto alpha = [&image](int x, int y) { return image.rgba[(static_cast<std::size_t>(y) * 256 + x) * 4 + 3]; };
  int opaque = 0;
  int partial = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Each comparison adds 0 or 1. Fully transparent pixels are in neither count.
      opaque += alpha(x, y) == 255;
      partial += alpha(x, y) > 0 && alpha(x, y) < 255;
    }
    // A clear border on all four sides shows that the figure isn't cut off by the picture's edge.
    EXPECT_EQ(alpha(0, y), 0) << "left border, row " << y;
    EXPECT_EQ(alpha(255, y), 0) << "right border, row " << y;
  }
  for (int x = 0; x < 256; ++x) EXPECT_EQ(alpha(x, 0), 0) << "top border, column " << x;
  // The figure fills a good part of the picture, and its outline is anti-aliased, not stair-stepped.
  EXPECT_GT(opaque, 256 * 256 / 5);
  // With the check above, the solid area must be more than 13107 and fewer than 32768 of the 65536
  // pixels.
  EXPECT_LT(opaque, 256 * 256 / 2);
  // A hard-edged outline would have no partly transparent pixels at all.
  EXPECT_GT(partial, 400);
}

TEST(SkinCatalogue, FindsTheFirstSkinModelInDocumentOrderAnywhereInTheTree) {
  struct Case {
    const char* what;
    const char* json;
    std::array<float, 4> color;
  };
  // In the second case the wanted model lies two levels down and the white one only one level down
  // but later in the text. A search level by level would return white, so the search must go depth
  // first. The third case has no components of its own, and no template file is written for it:
  // the colour comes from the overrides alone.
  const Case cases[] = {
      {"on the root", R"({"components":[{"type":"SkinModel","mainColor":[0.1,0.2,0.3,1]}]})", {0.1f, 0.2f, 0.3f, 1.0f}},
      {"deep in the children, before a later one",
       R"({"children":[{"children":[{"components":[{"type":"Animator"},{"type":"SkinModel","mainColor":[0,0.5,1,0.5]}]}]},
                        {"components":[{"type":"SkinModel","mainColor":[1,1,1,1]}]}]})",
       {0.0f, 0.5f, 1.0f, 0.5f}},
      {"as an override of an instanced template",
       R"({"template":"Blob/Model","overrides":{"SkinModel":{"mainColor":[0.25,0.75,0.5,1]}}})",
       {0.25f, 0.75f, 0.5f, 1.0f}},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses this file, and writing it replaces the previous contents.
    const std::filesystem::path file = tmp.Path() / "Skin.json";
    WriteText(file, c.json);
    const glm::vec4 color = content::ReadSkinMainColor(file);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], c.color[static_cast<std::size_t>(i)]) << "channel " << i;
  }
}

TEST(SkinPreviews, BadSkinDataFailsNamingTheFileAndTheFieldAndWritesNothing) {
  // A null shopData means that no catalogue file is written at all, unlike an empty list, which is
  // a catalogue with a fault of its own.
  struct Case {
    const char* what;
    const char* shopData;
    std::vector<std::pair<const char*, const char*>> skins;  // file name under Skins/, contents
    std::vector<std::string> mustMention;
  };
  // Must outlive the cases, which keep pointers into this string.
  const std::string good = R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}]})";
  // The words include quotes where the message must quote a field. Paths such as
  // /children/0/components/0 count from zero and lead from the skin's root to the faulty object or
  // field. Each case has one kind of fault, and valid skins such as Fine stand beside it to show
  // that they don't hide it. Extra files all go under Skins, which is why the bad material is
  // named Skins/Bad.
  const std::vector<Case> cases{
      {"a skin file that is missing", R"({"skinList":["Ghost"]})", {}, {"Skins/Ghost.json", "cannot open"}},
      {"a skin without a SkinModel",
       R"({"skinList":["Plain"]})",
       {{"Plain.json", R"({"name":"Plain","components":[{"type":"MeshRenderer"}]})"}},
       {"Skins/Plain.json", "SkinModel"}},
      {"a SkinModel without mainColor",
       R"({"skinList":["Pale"]})",
       {{"Pale.json", R"({"children":[{"components":[{"type":"SkinModel","bubble":"B"}]}]})"}},
       {"Skins/Pale.json", "\"mainColor\"", "missing", "/children/0/components/0"}},
      {"a colour with three channels",
       R"({"skinList":["Rgb"]})",
       {{"Rgb.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0]}]})"}},
       {"Skins/Rgb.json", "\"mainColor\"", "[r, g, b, a]"}},
      {"a channel above 1",
       R"({"skinList":["Hot"]})",
       {{"Hot.json", R"({"components":[{"type":"SkinModel","mainColor":[1.5,0,0,1]}]})"}},
       {"Skins/Hot.json", "\"mainColor\"", "0 to 1"}},
      {"a skin file that is not JSON",
       R"({"skinList":["Torn"]})",
       {{"Torn.json", R"({"components":[)"}},
       {"Skins/Torn.json", "not valid JSON"}},
      {"every bad skin is reported, not just the first",
       R"({"skinList":["Plain","Fine","Ghost"]})",
       {{"Plain.json", R"({"components":[]})"}, {"Fine.json", good.c_str()}},
       {"Skins/Plain.json", "Skins/Ghost.json"}},
      {"a catalogue without skinList",
       R"({"skins":["Fine"]})",
       {{"Fine.json", good.c_str()}},
       {"ShopData.json", "\"skinList\"", "missing"}},
      {"an empty catalogue", R"({"skinList":[]})", {}, {"ShopData.json", "\"skinList\"", "non-empty"}},
      {"an id that leaves the folder",
       R"({"skinList":["../../etc/passwd"]})",
       {},
       {"ShopData.json", "skinList[0]", "file name"}},
      {"an id given twice",
       R"({"skinList":["Fine","Fine"]})",
       {{"Fine.json", good.c_str()}},
       {"ShopData.json", "skinList[1]", "duplicate"}},
      {"an id that is not a string",
       R"({"skinList":["Fine",7]})",
       {{"Fine.json", good.c_str()}},
       {"ShopData.json", "skinList[1]", "string"}},
      {"a missing catalogue", nullptr, {}, {"ShopData.json", "cannot open"}},
      {"a piece of an unknown shape",
       R"({"skinList":["Odd"]})",
       {{"Odd.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],
                          "children":[{"name":"Hat","components":[{"type":"Primitive","shape":"Pyramid"}]}]})"}},
       {"Skins/Odd.json", "\"/children/0/components/0/shape\"", "Sphere"}},
      {"a piece with a size that is not a number",
       R"({"skinList":["Odd"]})",
       {{"Odd.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],
                          "children":[{"children":[{"components":[{"type":"Primitive","shape":"Sphere","radius":"big"}]}]}]})"}},
       {"Skins/Odd.json", "\"/children/0/children/0/components/0/radius\"", "positive number"}},
      {"a piece placed with two numbers",
       R"({"skinList":["Odd"]})",
       {{"Odd.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],
                          "children":[{"transform":{"position":[0,1]},"components":[{"type":"Primitive"}]}]})"}},
       {"Skins/Odd.json", "\"/children/0/transform/position\"", "[x, y, z]"}},
      {"a piece whose material file is missing",
       R"({"skinList":["Odd"]})",
       {{"Odd.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],
                          "children":[{"components":[{"type":"Primitive"},
                                                     {"type":"MeshRenderer","sharedMaterials":["Skins/Materials/Nope"]}]}]})"}},
       {"Skins/Odd.json", "\"/children/0/components/1/sharedMaterials\"", "Skins/Materials/Nope.json", "cannot open"}},
      {"a material with a colour out of range",
       R"({"skinList":["Odd"]})",
       {{"Odd.json", R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],
                          "children":[{"components":[{"type":"Primitive"},
                                                     {"type":"MeshRenderer","sharedMaterials":["Skins/Bad"]}]}]})"},
        {"Bad.json", R"({"type":"Material","color":[2,0,0,1]})"}},
       {"Skins/Bad.json", "\"color\"", "0 to 1"}},
      {"a piece from a template",
       R"({"skinList":["Odd"]})",
       {{"Odd.json",
         R"({"components":[{"type":"SkinModel","mainColor":[1,0,0,1]}],"children":[{"template":"Hats/Top"}]})"}},
       {"Skins/Odd.json", "\"/children/0/template\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    const std::filesystem::path assets = tmp.Path() / "assets";
    const std::filesystem::path out = tmp.Path() / "out";
    // The folder exists even when a case writes no files, so a missing catalogue is reported as a
    // file that can't be opened inside a real folder.
    std::filesystem::create_directories(assets);
    if (c.shopData != nullptr) WriteText(assets / "ShopData.json", c.shopData);
    for (const auto& [file, text] : c.skins) WriteText(assets / "Skins" / file, text);
    // Reaching the line after the call means the bad data was accepted. Only ContentError is
    // caught, so an exception of another type fails the test instead of passing as a proper
    // report.
    try {
      content::GenerateSkinPreviews(assets, out);
      ADD_FAILURE() << "expected an error";
    } catch (const content::ContentError& e) {
      // Each word is looked for on its own, so the message's wording and order may change as long
      // as all of them remain.
      for (const std::string& word : c.mustMention) {
        EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << "'" << word << "' not in: " << e.what();
      }
    }
    // Checked for the folder, not for single files, so even creating it before all skins are
    // validated fails. In the case with Plain, Fine and Ghost, this means the good skin Fine gets
    // no picture either.
    EXPECT_FALSE(std::filesystem::exists(out / "Skins" / "Preview")) << "nothing is written when a skin is bad";
  }
}

}  // namespace
