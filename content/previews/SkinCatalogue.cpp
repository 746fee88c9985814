/*
 * Turns JSON content files into plain data: a shop data file into a list of skin ids, and a skin
 * file into a main colour plus a flat list of coloured pieces. The colour comes from a search of
 * the whole tree for the first SkinModel values, the pieces from a separate walk that multiplies
 * transforms down from parent to child and opens a material file where a piece's renderer names
 * one. The walk passes its state down as arguments and appends to one output vector, so pieces
 * come out parent first, in document order. Content that breaks a rule ends the read with a
 * ContentError instead of a partial result.
 */
#include "content/previews/SkinCatalogue.h"

#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "content/ContentError.h"

namespace content {
namespace {

using Json = nlohmann::ordered_json;  // keeps document order, so "first" means first in the file

// Opens in binary so the parser sees the bytes unchanged. An unopenable file and a syntax error
// both become ContentError, which lets Material catch one type and add which skin field led here.
Json ParseFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    throw ContentError(file.string() + ": not valid JSON: " + e.what());
  }
}

// Only builds the text; the caller throws it.
std::string Error(const std::filesystem::path& file, const std::string& field, const std::string& problem) {
  return file.string() + ": field \"" + field + "\": " + problem;
}

// Where in the tree the SkinModel values were found, for error messages.
struct SkinModelHit {
  // Points into the parsed tree, so the root Json must outlive the hit; ReadSkinMainColor keeps it
  // in a local for that reason.
  const Json* fields;
  // Empty when the root object itself matched.
  std::string path;
};

// Depth-first, testing an object before its children, so an outer match wins over a nested one and
// an earlier sibling over a later one. Inactive entries are searched too, unlike in FigureReader.
std::optional<SkinModelHit> FindSkinModel(const Json& node, const std::string& path) {
  if (node.is_object()) {
    const auto type = node.find("type");
    if (type != node.end() && type->is_string() && *type == "SkinModel") return SkinModelHit{&node, path};
    const auto overrides = node.find("overrides");
    if (overrides != node.end() && overrides->is_object()) {
      const auto skin = overrides->find("SkinModel");
      // An override without mainColor is passed over and the search goes on. A component of type
      // SkinModel matches even without the colour, and ReadSkinMainColor then reports it as
      // missing.
      if (skin != overrides->end() && skin->is_object() && skin->contains("mainColor")) {
        return SkinModelHit{&*skin, path + "/overrides/SkinModel"};
      }
    }
    for (const auto& [key, child] : node.items()) {
      if (auto hit = FindSkinModel(child, path + "/" + key)) return hit;
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      if (auto hit = FindSkinModel(node[i], path + "/" + std::to_string(i))) return hit;
    }
  }
  return std::nullopt;
}

bool IsSafeFileStem(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return false;
  // The explicit length 3 keeps the NUL in the set of refused characters; without it the string
  // would end after the backslash.
  return id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Reads [r, g, b, a] numbers 0..1; `context` is added to the message.
glm::vec4 ReadColor(const Json& value, const std::filesystem::path& file, const std::string& field,
                    const std::string& context) {
  const std::string expected = "expected [r, g, b, a] with numbers from 0 to 1" + context;
  if (!value.is_array() || value.size() != 4) throw ContentError(Error(file, field, expected));
  glm::vec4 rgba{};
  for (int i = 0; i < 4; ++i) {
    const Json& v = value[static_cast<std::size_t>(i)];
    if (!v.is_number()) throw ContentError(Error(file, field, expected));
    const double d = v.get<double>();
    // Both ends are allowed: 0 and 1 pass, 1.01 throws. The test runs on the double, before
    // rounding to float could pull a value just above 1 back into range.
    if (!std::isfinite(d) || d < 0.0 || d > 1.0) throw ContentError(Error(file, field, expected));
    rgba[i] = static_cast<float>(d);
  }
  return rgba;
}

// The tree walk of ReadSkinFigure. Fields are named by their JSON path ("/children/0/transform").
class FigureReader {
 public:
  FigureReader(const std::filesystem::path& file, const std::filesystem::path& assetsDir)
      : file_(file), assetsDir_(assetsDir) {}

  // One object entry and its children; `parent` is model space from the parent's local space.
  void Object(const Json& node, const std::string& path, const std::string& where, const glm::mat4& parent,
              std::vector<FigurePiece>& out) {
    if (!node.is_object()) throw ContentError(Error(file_, path.empty() ? "/" : path, "expected an object entry"));
    if (node.contains("template")) {
      throw ContentError(Error(file_, path + "/template",
                               "a template instance cannot be drawn in a preview; author the pieces in the skin"));
    }
    if (const auto active = node.find("active"); active != node.end()) {
      if (!active->is_boolean()) throw ContentError(Error(file_, path + "/active", "expected true or false"));
      // Leaves out the whole subtree, whose contents are then not checked either. The template
      // test above comes first, so a template entry is an error even when inactive.
      if (!active->get<bool>()) return;
    }
    // These defaults stand for a missing transform and for each key missing inside one.
    glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
    if (const auto t = node.find("transform"); t != node.end()) {
      if (!t->is_object()) throw ContentError(Error(file_, path + "/transform", "expected an object"));
      position = Vector(*t, "position", path + "/transform", position, false);
      rotation = Vector(*t, "rotation", path + "/transform", rotation, false);
      // Zero and negative scales are accepted here; only the primitive's own sizes must be
      // positive.
      scale = Vector(*t, "scale", path + "/transform", scale, false);
    }
    // Euler angles in degrees applied Z, then X, then Y, as the engine's transforms do.
    const glm::vec3 rad = glm::radians(rotation);
    // The rightmost factor acts first. With rotation [90, 0, 90], the point (1, 0, 0) goes to (0,
    // 1, 0) by Z and then to (0, 0, 1) by X.
    const glm::quat q = glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) * glm::angleAxis(rad.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(rad.z, glm::vec3(0, 0, 1));
    // Holds the scale of the ancestors but not this entry's own, which the piece carries
    // separately in `scale`.
    const glm::mat4 frame = glm::translate(parent, position) * glm::mat4_cast(q);

    if (const auto components = node.find("components"); components != node.end()) {
      if (!components->is_array()) throw ContentError(Error(file_, path + "/components", "expected an array"));
      const Json* primitive = nullptr;
      const Json* renderer = nullptr;
      std::string primitivePath, rendererPath;
      bool blobPart = false;
      // Collects first and builds afterwards, so MeshRenderer or BlobRenderer may stand before or
      // after Primitive. If a type occurs twice, the last one counts.
      for (std::size_t i = 0; i < components->size(); ++i) {
        const Json& c = (*components)[i];
        const std::string cp = path + "/components/" + std::to_string(i);
        const auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string()) {
          throw ContentError(Error(file_, cp + "/type", "expected a component with a \"type\" name"));
        }
        if (*type == "Primitive") {
          primitive = &c;
          primitivePath = cp;
        } else if (*type == "MeshRenderer") {
          renderer = &c;
          rendererPath = cp;
        } else if (*type == "BlobRenderer") {
          blobPart = true;
        }
      }
      // An entry without a Primitive draws nothing and its renderer is not read, but its children
      // are still visited.
      if (primitive != nullptr) {
        FigurePiece piece;
        piece.where = where;
        piece.frame = frame;
        piece.scale = scale;
        piece.blobPart = blobPart;
        Shape(*primitive, primitivePath, piece);
        // Without a renderer the piece keeps the colours it was created with; a see-through
        // material drops the piece but not the children.
        if (renderer == nullptr || Material(*renderer, rendererPath, piece)) out.push_back(std::move(piece));
      }
    }
    if (const auto children = node.find("children"); children != node.end()) {
      if (!children->is_array()) throw ContentError(Error(file_, path + "/children", "expected an array"));
      // Children do inherit this entry's scale: under an unrotated parent at the origin with scale
      // 2, a child at [1, 0, 0] lands at (2, 0, 0).
      const glm::mat4 local = glm::scale(frame, scale);
      for (std::size_t i = 0; i < children->size(); ++i) {
        const Json& child = (*children)[i];
        // Stands in for a missing name, giving a `where` such as "Head/#1" for the second child of
        // Head. The root's own name is not part of it.
        std::string name = "#" + std::to_string(i);
        if (child.is_object() && child.contains("name") && child["name"].is_string()) name = child["name"];
        Object(child, path + "/children/" + std::to_string(i), where.empty() ? name : where + "/" + name, local, out);
      }
    }
  }

 private:
  // References, not copies: both paths must outlive the reader.
  const std::filesystem::path& file_;
  const std::filesystem::path& assetsDir_;

  // `value` comes in as the default and is returned untouched when the key is absent. A key that
  // is present but null is an error.
  glm::vec3 Vector(const Json& parent, const char* key, const std::string& path, glm::vec3 value, bool positive) {
    const auto v = parent.find(key);
    if (v == parent.end()) return value;
    const std::string field = path + "/" + key;
    const std::string expected = positive ? "expected [x, y, z] with positive numbers" : "expected [x, y, z] numbers";
    if (!v->is_array() || v->size() != 3) throw ContentError(Error(file_, field, expected));
    for (int i = 0; i < 3; ++i) {
      const Json& n = (*v)[static_cast<std::size_t>(i)];
      // NAN stands for "not a number", so the finite test below rejects wrong types as well.
      const double d = n.is_number() ? n.get<double>() : NAN;
      if (!std::isfinite(d) || (positive && d <= 0.0)) throw ContentError(Error(file_, field, expected));
      value[i] = static_cast<float>(d);
    }
    return value;
  }

  // The single-number counterpart of Vector, with the same default rule.
  float Size(const Json& parent, const char* key, const std::string& path, float value, bool zeroAllowed) {
    const auto v = parent.find(key);
    if (v == parent.end()) return value;
    const double d = v->is_number() ? v->get<double>() : NAN;
    if (!std::isfinite(d) || d < 0.0 || (!zeroAllowed && d == 0.0)) {
      throw ContentError(Error(file_, path + "/" + key,
                               zeroAllowed ? "expected a number of 0 or more" : "expected a positive number"));
    }
    return static_cast<float>(d);
  }

  void Shape(const Json& c, const std::string& path, FigurePiece& piece) {
    // The index of a name is cast to PieceShape, so this order must match the enumerators;
    // reordering either one alone would draw the wrong shapes.
    static constexpr std::array<const char*, 9> NAMES{"Cube",  "Sphere", "Capsule", "Cylinder",  "Cone",
                                                      "Plane", "Quad",   "Torus",   "RoundedBox"};
    if (const auto shape = c.find("shape"); shape != c.end()) {
      std::size_t i = 0;
      while (i < NAMES.size() && !(shape->is_string() && *shape == NAMES[i])) ++i;
      // Reached when no name matched or when the value is not a string.
      if (i == NAMES.size()) {
        throw ContentError(
            Error(file_, path + "/shape",
                  "expected one of Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus, RoundedBox"));
      }
      piece.shape = static_cast<PieceShape>(i);
    }
    // Each current value serves as its own default. All the sizes are checked whatever the shape,
    // so a negative tubeRadius fails even on a Cube.
    piece.size = Vector(c, "size", path, piece.size, true);
    piece.radius = Size(c, "radius", path, piece.radius, false);
    piece.height = Size(c, "height", path, piece.height, false);
    piece.tubeRadius = Size(c, "tubeRadius", path, piece.tubeRadius, false);
    piece.cornerRadius = Size(c, "cornerRadius", path, piece.cornerRadius, true);
  }

  // Fills the piece's colours from the renderer's first material; false for a see-through one.
  bool Material(const Json& c, const std::string& path, FigurePiece& piece) {
    const auto list = c.find("sharedMaterials");
    if (list == c.end() || (list->is_array() && list->empty())) return true;  // the engine's white default
    const std::string field = path + "/sharedMaterials";
    // Indexing [0] is valid here because an empty array has already returned above. Entries after
    // the first are not looked at.
    if (!list->is_array() || !(*list)[0].is_string() || (*list)[0].get<std::string>().empty()) {
      throw ContentError(Error(file_, field, "expected an array of material names"));
    }
    const std::string name = (*list)[0].get<std::string>();
    // Slashes inside the name are fine: "skins/red" becomes skins/red.json under the assets
    // folder. A leading slash would make the join below discard that folder. Two dots in a row are
    // refused anywhere, even in "a..b".
    if (name.find("..") != std::string::npos || name.front() == '/' || name.find('\\') != std::string::npos) {
      throw ContentError(Error(file_, field, "\"" + name + "\" is not a material name under the assets folder"));
    }
    const std::filesystem::path materialFile = assetsDir_ / (name + ".json");
    Json material;
    try {
      material = ParseFile(materialFile);
    } catch (const ContentError& e) {
      // Wraps the message so it names both the skin field and the material file that failed.
      throw ContentError(Error(file_, field, "material \"" + name + "\": " + e.what()));
    }
    if (!material.is_object()) throw ContentError(materialFile.string() + ": expected a JSON object at the top");
    // Only a boolean true counts as see-through; the alpha of `color` has no say.
    if (const auto t = material.find("transparent"); t != material.end() && t->is_boolean() && t->get<bool>()) {
      return false;
    }
    if (const auto color = material.find("color"); color != material.end()) {
      // The fourth number must be present and in range, but is then dropped.
      piece.color = glm::vec3(ReadColor(*color, materialFile, "color", ""));
    }
    if (const auto emission = material.find("emission"); emission != material.end()) {
      piece.emission = glm::vec3(ReadColor(*emission, materialFile, "emission", ""));
    }
    return true;
  }
};

}  // namespace

std::vector<std::string> ReadSkinList(const std::filesystem::path& shopDataFile) {
  const Json root = ParseFile(shopDataFile);
  if (!root.is_object()) throw ContentError(shopDataFile.string() + ": expected a JSON object at the top");
  const auto list = root.find("skinList");
  if (list == root.end())
    throw ContentError(Error(shopDataFile, "skinList", "missing (expected an array of skin ids)"));
  if (!list->is_array() || list->empty()) {
    throw ContentError(Error(shopDataFile, "skinList", "expected a non-empty array of skin ids"));
  }
  std::vector<std::string> ids;
  // Serves only to spot duplicates; `ids` keeps the order of the file. The comparison is
  // case-sensitive, so "Red" and "red" are two ids.
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string field = "skinList[" + std::to_string(i) + "]";
    const Json& entry = (*list)[i];
    if (!entry.is_string()) throw ContentError(Error(shopDataFile, field, "expected a string skin id"));
    const std::string id = entry.get<std::string>();
    if (!IsSafeFileStem(id)) {
      throw ContentError(Error(shopDataFile, field,
                               "\"" + id + "\" cannot be a file name (empty, \".\", \"..\" or a path separator)"));
    }
    if (!seen.insert(id).second) throw ContentError(Error(shopDataFile, field, "duplicate skin id \"" + id + "\""));
    ids.push_back(id);
  }
  return ids;
}

// The first hit decides: if it lacks mainColor or holds a bad one, the read fails rather than
// trying a later SkinModel.
glm::vec4 ReadSkinMainColor(const std::filesystem::path& skinFile) {
  const Json root = ParseFile(skinFile);
  const std::optional<SkinModelHit> hit = FindSkinModel(root, "");
  if (!hit) throw ContentError(skinFile.string() + ": no component with \"type\": \"SkinModel\" in the tree");
  const std::string where = hit->path.empty() ? std::string("/") : hit->path;
  const auto color = hit->fields->find("mainColor");
  if (color == hit->fields->end()) {
    throw ContentError(Error(skinFile, "mainColor", "missing in the SkinModel at " + where));
  }
  return ReadColor(*color, skinFile, "mainColor", " (SkinModel at " + where + ")");
}

// The colour is read first, so a skin without a SkinModel fails before any piece or material is
// looked at. A tree without primitives is no error and leaves `pieces` empty.
SkinFigure ReadSkinFigure(const std::filesystem::path& skinFile, const std::filesystem::path& assetsDir) {
  SkinFigure figure;
  figure.mainColor = ReadSkinMainColor(skinFile);
  // The parsed tree is a temporary that lives until this statement ends, which covers the whole
  // walk. The empty strings mark the root, and the identity matrix makes its parent space the
  // model space.
  FigureReader(skinFile, assetsDir).Object(ParseFile(skinFile), "", "", glm::mat4(1.0f), figure.pieces);
  return figure;
}

}  // namespace content
