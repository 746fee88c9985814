// LevelFile: writes a level the generator built as an object-tree asset in the form of the shipped
// levels, so a designer can read, edit and commit it. An object the generator copied from a
// template and left with the template's children is written as an instance of that template
// ({"template", "overrides"} with the fields that differ); the level and its road are written out
// with the authored JSON of their templates, the changed fields merged in, and the instances
// among their children. Element transforms are left out: the road places its elements whenever it
// is built. Only reads the objects; the same tree always gives the same JSON.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Level;
class ElementAnalysis;

namespace LevelFile {

// The tree of level (made by generator's last GenerateLevel) as a file root named name.
// nullopt with error set when a template's file cannot be read back.
std::optional<nlohmann::ordered_json> Write(const Level& level, const ElementAnalysis& generator,
                                            const std::string& name, std::string& error);

// The JSON text of a level file: two-space indentation, a final newline.
std::string Text(const nlohmann::ordered_json& file);

}  // namespace LevelFile
