/*
 * Fills authored fields from one JSON object while a Reflect call visits them in turn. Each
 * callback asks Next for its value, and Next looks at the top of frames_: an object is searched by
 * name and the name noted in consumed, while an array hands out its elements in order. The Begin
 * methods push a frame even when there is nothing to read, so each needs its matching End. Once
 * ctx_ has failed, Next finds nothing and the remaining fields keep their values. Finish comes
 * last, when consumed holds the name of every top-level field that was asked for.
 */
#include "engine/io/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

namespace engine {
namespace {

using nlohmann::json;

// The unsigned case must come first: the library also counts unsigned numbers as integers, and
// reading 18446744073709551615 as int64_t would wrap to -1 instead of being refused.
bool ReadInt64(const json& v, int64_t& out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_float()) {
    // Writers may put 3 as 3.0; a fractional value is not an integer.
    double d = v.get<double>();
    // The bound lies just under 2^53, up to which a double holds every whole number exactly, and
    // it keeps the cast below in range. 3.0 passes as 3, while 3.5 differs from its floor and is
    // refused.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

std::string NamesList(const EnumNames& names) {
  std::string out;
  for (size_t i = 0; i < names.count; ++i) {
    if (i) out += ", ";
    out += names.names[i];
  }
  return out;
}

// The value of one field from its JSON (jp() makes its path, for messages); a wrong type fails
// ctx and leaves the field as it was.
template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, bool& v) {
  if (!j.is_boolean()) return ctx.Fail(jp(), "expected true or false");
  v = j.get<bool>();
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, int& v) {
  if (!JsonReader::ReadInt(j, v)) return ctx.Fail(jp(), "expected an integer");
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, uint32_t& v) {
  // Read at 64 bits first, so that -1 and 4294967296 are seen as out of range rather than wrapped
  // into a valid-looking value.
  int64_t i;
  if (!ReadInt64(j, i) || i < 0 || i > std::numeric_limits<uint32_t>::max())
    return ctx.Fail(jp(), "expected a non-negative integer");
  v = static_cast<uint32_t>(i);
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, float& v) {
  if (!j.is_number()) return ctx.Fail(jp(), "expected a number");
  v = j.get<float>();
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, std::string& v) {
  if (!j.is_string()) return ctx.Fail(jp(), "expected a string");
  v = j.get<std::string>();
}

// Vec2, Vec3 and Vec4: an array of as many numbers.
template <class JsonPath, class V>
requires std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, V& v) {
  constexpr size_t N = V::length();
  float f[N];
  // The numbers go through a local array, so v changes only when the whole array is right.
  if (!JsonReader::ReadVec(j, f, N)) return ctx.Fail(jp(), "expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < N; ++i) v[static_cast<typename V::length_type>(i)] = f[i];
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, Quat& v) {
  float f[3];
  if (!JsonReader::ReadVec(j, f, 3)) return ctx.Fail(jp(), "expected Euler angles [x, y, z] in degrees");
  v = Euler(Vec3(f[0], f[1], f[2]));
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, Color& v) {
  // ReadVec writes only as many elements as it is asked for, so the alpha set here survives a
  // three-number colour: [1, 0, 0] becomes (1, 0, 0, 1).
  float f[4] = {0, 0, 0, 1};
  if (!JsonReader::ReadVec(j, f, 3) && !JsonReader::ReadVec(j, f, 4))
    return ctx.Fail(jp(), "expected a colour [r, g, b] or [r, g, b, a]");
  v = Color(f[0], f[1], f[2], f[3]);
}

template <class JsonPath>
void Read(const json& j, const JsonPath& jp, LoadContext& ctx, LayerMask& v) {
  const char* expected = "expected a layer mask: a number, or an array of layer numbers 0-31";
  int64_t i;
  // A plain number is the bit mask itself, whereas an array lists bit positions: 5 sets bits 0 and
  // 2, but [5] sets bit 5, giving the value 32.
  if (ReadInt64(j, i)) {
    if (i < 0 || i > std::numeric_limits<uint32_t>::max()) return ctx.Fail(jp(), expected);
    v.value = static_cast<uint32_t>(i);
    return;
  }
  if (!j.is_array()) return ctx.Fail(jp(), expected);
  // Collected apart from v, so a bad element leaves the field as it was. An empty array gives an
  // empty mask, and a repeated layer sets the same bit again.
  uint32_t mask = 0;
  for (size_t k = 0; k < j.size(); ++k) {
    int layer;
    if (!JsonReader::ReadInt(j[k], layer) || layer < 0 || layer > 31)
      return ctx.Fail(JsonPathJoin(jp(), k), "expected a layer number 0-31");
    mask |= 1u << layer;
  }
  v.value = mask;
}

}  // namespace

// The reader keeps a pointer to object and references to ctx and env, so all three must outlive
// it.
JsonReader::JsonReader(const json& object, std::string jsonPath, std::string what,
                       std::span<const char* const> reserved, ObjectId owner, LoadContext& ctx, const Env& env)
    : ctx_(ctx), env_(env), what_(std::move(what)), reserved_(reserved), owner_(owner) {
  if (!object.is_object()) {
    ctx_.Fail(jsonPath, "expected an object");
    // Next and Has use frames_.back() without a check, so a root frame must exist even when there
    // is nothing to read.
    Push(nullptr, jsonPath, "");
  } else {
    Push(&object, jsonPath, "");
  }
}

bool JsonReader::Finish() {
  // Only the root frame is checked against the reserved names; nested records are checked by
  // EndRecord as they close.
  if (!frames_.empty()) CheckUnknown(frames_.front(), reserved_);
  return !ctx_.failed();
}

std::string FieldPathJoin(const std::string& base, const std::string& part) {
  // An empty base adds no slash, so a top-level field is "target" and not "/target".
  return base.empty() ? part : base + "/" + part;
}

bool JsonReader::ReadInt(const json& v, int& out) {
  int64_t i;
  // Integers beyond the range of int fail rather than wrap: 3000000000 is refused, and out stays
  // as it was.
  if (!ReadInt64(v, i) || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

bool JsonReader::ReadVec(const json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  // All elements are checked before the first one is written, so [1, 2, "x"] leaves out untouched.
  for (size_t i = 0; i < n; ++i)
    if (!v[i].is_number()) return false;
  for (size_t i = 0; i < n; ++i) out[i] = v[i].get<float>();
  return true;
}

void JsonReader::Push(const json* node, std::string jsonPath, std::string fieldPath) {
  Frame f;
  f.node = node;
  f.jsonPath = std::move(jsonPath);
  f.fieldPath = std::move(fieldPath);
  frames_.push_back(std::move(f));
}

JsonReader::Found JsonReader::Next(const char* name) {
  Frame& f = frames_.back();
  Found found;
  // An index rather than a pointer, because pushing a frame may move the others in memory.
  found.frame = frames_.size() - 1;
  if (ctx_.failed() || !f.node) return found;
  if (f.node->is_array()) {
    // The position moves on even past the end: in an array of two, the third call gets index 2 and
    // no value, so that field keeps what it had.
    found.index = f.next++;
    if (found.index < f.node->size()) found.value = &(*f.node)[found.index];
    return found;
  }
  if (!name) return found;  // a nameless value outside an array: nothing authored for it
  found.name = name;
  // Only top-level names can clash with the loader's own members; a field of a nested record may
  // be called "type".
  if (frames_.size() == 1 && std::find_if(reserved_.begin(), reserved_.end(), [name](const char* r) {
                               return std::strcmp(r, name) == 0;
                             }) != reserved_.end()) {
    // The member means something else to the loader ("type" names the component's type).
    ctx_.Fail(JsonPathJoin(f.jsonPath, name), what_ + " has a field named \"" + name +
                                                  "\", which assets use for the loader's own member; rename the field");
    return found;
  }
  // Noted before the lookup, whether or not the member exists: CheckUnknown needs only the names
  // that fields asked for.
  f.consumed.emplace_back(name);
  auto it = f.node->find(name);
  if (it != f.node->end()) found.value = &*it;
  return found;
}

// The frame that found came from must still be on the stack, so callers work out the paths before
// that frame is popped.
std::string JsonReader::JsonPathOf(const Found& found) const {
  const Frame& f = frames_[found.frame];
  return found.name ? JsonPathJoin(f.jsonPath, found.name) : JsonPathJoin(f.jsonPath, found.index);
}

std::string JsonReader::FieldPathOf(const Found& found) const {
  const Frame& f = frames_[found.frame];
  return FieldPathJoin(f.fieldPath, found.name ? std::string(found.name) : std::to_string(found.index));
}

void JsonReader::CheckUnknown(const Frame& f, std::span<const char* const> reserved) {
  // After a failure many fields were never asked for, so their members would wrongly be reported
  // as unknown.
  if (ctx_.failed() || !f.node || !f.node->is_object()) return;
  for (auto& [key, value] : f.node->items()) {
    if (std::find(f.consumed.begin(), f.consumed.end(), key) != f.consumed.end()) continue;
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    // Only the root frame is described by what_, so a misspelt top-level member reads like:
    // unknown field "sped" of Mover.
    std::string of = &f == &frames_.front() && !what_.empty() ? " of " + what_ : "";
    ctx_.Fail(JsonPathJoin(f.jsonPath, key), "unknown field \"" + key + "\"" + of);
    return;
  }
}

// Only peeks: neither next nor consumed changes, so a member found here must still be read or
// CheckUnknown reports it.
bool JsonReader::Has(const char* name) {
  const Frame& f = frames_.back();
  if (!f.node || !name) return false;
  if (f.node->is_array()) return f.next < f.node->size();
  return f.node->contains(name);
}

void JsonReader::OnValue(const char* name, ValueRef v) {
  const Found found = Next(name);
  if (!found.value) return;
  // Passed on as a callable, so the path string is built only when Read has a failure to report.
  const auto jp = [&] { return JsonPathOf(found); };
  std::visit([&](auto* field) { Read(*found.value, jp, ctx_, *field); }, v);
}

// Names must match exactly, including case. With three names, the second name and the number 1
// both give 1, while 3 falls through to the message that lists the choices. On failure v is
// unchanged.
void JsonReader::Enum(const char* name, int& v, const EnumNames& names) {
  const Found found = Next(name);
  const json* j = found.value;
  if (!j) return;
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    for (size_t i = 0; i < names.count; ++i)
      if (s == names.names[i]) {
        v = static_cast<int>(i);
        return;
      }
  } else {
    int i;
    if (ReadInt(*j, i) && i >= 0 && static_cast<size_t>(i) < names.count) {
      v = i;
      return;
    }
  }
  ctx_.Fail(JsonPathOf(found),
            "expected one of " + NamesList(names) + " (or its number 0-" + std::to_string(names.count - 1) + ")");
}

// An absent member keeps the current reference, while an explicit null clears it. A path is not
// looked up here, since the object it names may not exist yet; it is queued with the field's own
// path, so the resolved id can be put in the right place later.
void JsonReader::Reference(const char* name, ObjectId& id, RefTypeCheck, const std::type_info&) {
  const Found found = Next(name);
  const json* j = found.value;
  if (!j) return;
  if (j->is_null()) {
    id = {};
    return;
  }
  if (!j->is_string()) return ctx_.Fail(JsonPathOf(found), "expected an object path (a string) or null");
  if (!env_.addReference) return ctx_.Fail(JsonPathOf(found), "references to objects are not allowed here (use null)");
  // Cleared before queueing, so the previous target does not linger in the field while the new one
  // waits to be resolved.
  id = {};
  env_.addReference({owner_, FieldPathOf(found), j->get<std::string>(), JsonPathOf(found)});
}

void JsonReader::AssetReference(const char* name, ObjectId& id, const std::type_info& type) {
  const Found found = Next(name);
  const json* j = found.value;
  if (!j) return;
  // An empty string counts as null here, unlike in Reference, where it is queued as a path.
  if (j->is_null() || (j->is_string() && j->get_ref<const std::string&>().empty())) {
    id = {};
    return;
  }
  if (!j->is_string()) return ctx_.Fail(JsonPathOf(found), "expected an asset path (a string) or null");
  if (!env_.loadAsset) return ctx_.Fail(JsonPathOf(found), "asset references are not available here");
  std::string error;
  ObjectId loaded = env_.loadAsset(j->get<std::string>(), type, error);
  if (!loaded) return ctx_.Fail(JsonPathOf(found), error.empty() ? "asset could not be loaded" : error);
  // Assigned only after a successful load, so a failed one leaves the previous asset in the field.
  id = loaded;
}

// Answers how many elements the caller should visit. An authored array of 3 gives 3 even if the
// field now holds 5; an absent one gives 5, and those five visits find nothing in the empty frame,
// so the elements stay as they are.
size_t JsonReader::BeginArray(const char* name, size_t currentSize) {
  const Found found = Next(name);
  const json* j = found.value;
  if (j && !j->is_array()) {
    ctx_.Fail(JsonPathOf(found), "expected an array");
    // From here a wrong type is handled like an absent array: an empty frame is pushed, which
    // EndArray can pop as usual.
    j = nullptr;
  }
  // An absent array reads nothing, so it needs no paths.
  if (j)
    Push(j, JsonPathOf(found), FieldPathOf(found));
  else
    Push(nullptr, "", "");
  return j ? j->size() : currentSize;
}

void JsonReader::EndArray() {
  // The root frame is never popped, as Finish still needs it.
  if (frames_.size() > 1) frames_.pop_back();
}

void JsonReader::BeginRecord(const char* name) {
  const Found found = Next(name);
  const json* j = found.value;
  if (j && !j->is_object()) {
    ctx_.Fail(JsonPathOf(found), "expected an object");
    j = nullptr;
  }
  if (j)
    Push(j, JsonPathOf(found), FieldPathOf(found));
  else
    Push(nullptr, "", "");
}

void JsonReader::EndRecord() {
  if (frames_.size() <= 1) return;
  // Must run before the pop, because the consumed names go away with the frame. No names are
  // reserved inside a record.
  CheckUnknown(frames_.back(), {});
  frames_.pop_back();
}

// Reads the whole list without frames, so it builds its paths and checks for unknown members
// itself. An authored list replaces the old one as a whole, and an empty array clears it; an
// absent member leaves it alone.
void JsonReader::Calls(const char* name, PersistentCalls& calls) {
  const Found found = Next(name);
  const json* j = found.value;
  if (!j) return;
  const std::string jp = JsonPathOf(found);
  const std::string fp = FieldPathOf(found);
  const char* shape = "expected an array of calls {\"target\", \"component\", \"method\", \"arg\"?}";
  if (!j->is_array()) return ctx_.Fail(jp, shape);
  const Registry& registry = Registry::Instance();
  // Built apart from calls, which is replaced only after the last entry has passed, so a failure
  // midway keeps the old list.
  std::vector<PersistentCall> out(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    const json& e = (*j)[i];
    const std::string ejp = JsonPathJoin(jp, i);
    const std::string efp = FieldPathJoin(fp, std::to_string(i));
    if (!e.is_object()) return ctx_.Fail(ejp, shape);
    for (auto& [key, value] : e.items())
      if (key != "target" && key != "component" && key != "method" && key != "arg")
        return ctx_.Fail(JsonPathJoin(ejp, key), "unknown field \"" + key + "\" of a call");
    PersistentCall& call = out[i];
    // Both members must be known to exist before the reads below: on a const object the library's
    // operator[] must not be given a missing key.
    for (const char* key : {"component", "method"}) {
      auto it = e.find(key);
      if (it == e.end() || !it->is_string()) return ctx_.Fail(JsonPathJoin(ejp, key), "expected a string");
    }
    call.component = e["component"].get<std::string>();
    call.method = e["method"].get<std::string>();
    // Methods must therefore be registered before any asset that calls them is loaded.
    if (!registry.FindMethod(call.component, call.method))
      return ctx_.Fail(JsonPathJoin(ejp, "method"),
                       "no method " + call.component + "." + call.method + " is registered");
    auto target = e.find("target");
    if (target == e.end() || !target->is_string())
      return ctx_.Fail(JsonPathJoin(ejp, "target"), "expected an object path (a string)");
    if (!env_.addReference) return ctx_.Fail(JsonPathJoin(ejp, "target"), "references to objects are not allowed here");
    // The target is not stored in call: a field path such as "onClick/0/target" tells the
    // resolving pass which entry it belongs to.
    env_.addReference({owner_, FieldPathJoin(efp, "target"), target->get<std::string>(), JsonPathJoin(ejp, "target")});
    auto arg = e.find("arg");
    // Without an argument call.arg keeps its default, even if the method takes one.
    if (arg == e.end()) continue;
    const std::string ajp = JsonPathJoin(ejp, "arg");
    // The method's registered parameter decides how the argument is read, not the JSON type: 3 is
    // stored as a float for a Float method and refused for a String one.
    switch (registry.MethodArgKind(call.component, call.method)) {
      case CallArg::None:
        return ctx_.Fail(ajp, call.component + "." + call.method + " takes no argument");
      case CallArg::Bool:
        if (!arg->is_boolean()) return ctx_.Fail(ajp, "expected true or false");
        call.arg.kind = CallArg::Bool;
        call.arg.b = arg->get<bool>();
        break;
      case CallArg::Int:
        if (!ReadInt(*arg, call.arg.i)) return ctx_.Fail(ajp, "expected an integer");
        call.arg.kind = CallArg::Int;
        break;
      case CallArg::Float:
        if (!arg->is_number()) return ctx_.Fail(ajp, "expected a number");
        call.arg.kind = CallArg::Float;
        call.arg.f = arg->get<float>();
        break;
      case CallArg::String:
        if (!arg->is_string()) return ctx_.Fail(ajp, "expected a string");
        call.arg.kind = CallArg::String;
        call.arg.s = arg->get<std::string>();
        break;
      case CallArg::Object:
        return ctx_.Fail(ajp, "object arguments are not supported");
    }
  }
  calls.mutableCalls() = std::move(out);
}

}  // namespace engine
