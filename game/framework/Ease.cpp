// Ease: the easing formulas, the table of function objects and the custom curves.
#include "game/framework/Ease.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/NameHash.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas joined where the value is 1, each join being one bounce. At p = 4/11 the first
// gives 121/16 * 16/121 = 1 and the second 1.2 - 3.6 + 3.4 = 1; the second then dips to 0.7 at p =
// 6/11 before it climbs back. Changing one coefficient opens a jump at a join.
float BounceOut(float p) {
  if (p < 4.0f / 11.0f) return (121.0f * p * p) / 16.0f;
  if (p < 8.0f / 11.0f) return (363.0f / 40.0f * p * p) - (99.0f / 10.0f * p) + 17.0f / 5.0f;
  if (p < 9.0f / 10.0f)
    return (4356.0f / 361.0f * p * p) - (35442.0f / 1805.0f * p) + 16061.0f / 1805.0f;
  return (54.0f / 5.0f * p * p) - (513.0f / 25.0f * p) + 268.0f / 25.0f;
}

// The same bounces run backwards and upside down, so the small ones come first.
float BounceIn(float p) { return 1.0f - BounceOut(1.0f - p); }

// The "back" shape of this engine: f^3 - f*sin(f*pi).
float BackShape(float f) { return f * f * f - f * std::sin(f * kPi); }

// One function object per type; the formula is chosen once, at construction.
class TableFunction final : public IEasingFunction {
 public:
  // The array in Table needs a default constructor; its loop then gives each slot its real type.
  TableFunction() = default;
  explicit TableFunction(Ease::Type t) : type_(t) {}
  float Interpolate(float p) const override { return Ease::Evaluate(type_, p); }

 private:
  Ease::Type type_ = Ease::Type::Linear;
};

struct Table {
  TableFunction functions[Ease::TypeCount];
  Table() {
    // The slot number is the enum value, so TypeCount has to match the number of enumerators and
    // their values have to run from 0 without gaps.
    for (int i = 0; i < Ease::TypeCount; ++i) functions[i] = TableFunction(static_cast<Ease::Type>(i));
  }
};

// Built once, when the class is first used.
const Table& EasingTable() {
  // A function-local static is built on the first call, so other static objects can ask for an
  // easing during start-up whatever their construction order.
  static const Table table;
  return table;
}

}  // namespace

float Ease::Evaluate(Type type, float p) {
  using T = Type;
  switch (type) {
    case T::Linear: return p;
    case T::QuadIn: return p * p;
    case T::QuadOut: return -(p * (p - 2.0f));
    // Speeds up in the first half and slows down in the second: 0.25 gives 0.125, 0.75 gives
    // 0.875, and both branches meet at 0.5.
    case T::QuadOutIn:
      if (p < 0.5f) return 2.0f * p * p;
      return (-2.0f * p * p) + (4.0f * p) - 1.0f;
    case T::CubicIn: return p * p * p;
    case T::CubicOut: {
      float f = p - 1.0f;
      return f * f * f + 1.0f;
    }
    case T::CubicInOut: {
      if (p < 0.5f) return 4.0f * p * p * p;
      // f runs from -1 to 0 over the second half, so the cube rises to meet the end: p = 0.75
      // gives f = -0.5 and 0.5 * -0.125 + 1 = 0.9375.
      float f = 2.0f * p - 2.0f;
      return 0.5f * f * f * f + 1.0f;
    }
    case T::QuartIn: return p * p * p * p;
    case T::QuartOut: {
      float f = p - 1.0f;
      // The factor (1 - p) is -f, which makes the product -f^4; a plain f^4 would be positive and
      // push the result above 1.
      return f * f * f * (1.0f - p) + 1.0f;
    }
    case T::QuartInOut: {
      if (p < 0.5f) return 8.0f * p * p * p * p;
      float f = p - 1.0f;
      return -8.0f * f * f * f * f + 1.0f;
    }
    case T::QuintIn: return p * p * p * p * p;
    case T::QuintOut: {
      float f = p - 1.0f;
      return f * f * f * f * f + 1.0f;
    }
    case T::QuintInOut: {
      if (p < 0.5f) return 16.0f * p * p * p * p * p;
      float f = 2.0f * p - 2.0f;
      return 0.5f * f * f * f * f * f + 1.0f;
    }
    case T::SineIn: return std::sin((p - 1.0f) * kPi * 0.5f) + 1.0f;
    case T::SineOut: return std::sin(p * kPi * 0.5f);
    case T::SineInOut: return 0.5f * (1.0f - std::cos(p * kPi));
    // The root is real only for p from -1 to 1; progress past 1 gives NaN here, unlike in the
    // polynomial types.
    case T::CircIn: return 1.0f - std::sqrt(1.0f - p * p);
    case T::CircOut: return std::sqrt((2.0f - p) * p);
    case T::CircInOut:
      if (p < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (p * p)));
      return 0.5f * (std::sqrt(-((2.0f * p) - 3.0f) * ((2.0f * p) - 1.0f)) + 1.0f);
    // The power alone would start at 2^-10, about 0.001, so the start is pinned to exactly 0.
    // ExpoOut pins its end at 1 for the same reason.
    case T::ExpoIn: return p == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (p - 1.0f));
    case T::ExpoOut: return p == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * p);
    case T::ExpoInOut:
      // Pins both ends, where the halves below would miss by about 0.0005.
      if (p == 0.0f || p == 1.0f) return p;
      if (p < 0.5f) return 0.5f * std::pow(2.0f, (20.0f * p) - 10.0f);
      return -0.5f * std::pow(2.0f, (-20.0f * p) + 10.0f) + 1.0f;
    // The sine makes 3.25 turns while the power grows from 2^-10 to 1; at p = 1 the sine of 6.5 pi
    // is 1, so the curve lands exactly on 1.
    case T::ElasticIn:
      return std::sin(13.0f * kPi * 0.5f * p) * std::pow(2.0f, 10.0f * (p - 1.0f));
    case T::ElasticOut:
      return std::sin(-13.0f * kPi * 0.5f * (p + 1.0f)) * std::pow(2.0f, -10.0f * p) + 1.0f;
    case T::ElastinInOut:
      if (p < 0.5f)
        return 0.5f * std::sin(13.0f * kPi * 0.5f * (2.0f * p)) *
               std::pow(2.0f, 10.0f * ((2.0f * p) - 1.0f));
      return 0.5f * (std::sin(-13.0f * kPi * 0.5f * (2.0f * p)) *
                         std::pow(2.0f, -10.0f * ((2.0f * p) - 1.0f)) +
                     2.0f);
    // Dips below 0 before rising: p = 0.5 gives 0.125 - 0.5 = -0.375. BackOut mirrors this and
    // reaches 1.375 at the same p.
    case T::BackIn: return BackShape(p);
    case T::BackOut: return 1.0f - BackShape(1.0f - p);
    case T::BackInOut:
      if (p < 0.5f) return 0.5f * BackShape(2.0f * p);
      return 0.5f * (1.0f - BackShape(1.0f - (2.0f * p - 1.0f))) + 0.5f;
    case T::BounceIn: return BounceIn(p);
    case T::BounceOut: return BounceOut(p);
    case T::BounceInOut:
      if (p < 0.5f) return 0.5f * BounceIn(p * 2.0f);
      return 0.5f * BounceOut(p * 2.0f - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enumeration, which is then treated as linear.
  return p;
}

const IEasingFunction* Ease::GetFunction(Type type) {
  int i = static_cast<int>(type);
  // Slot 0 is Linear, so a bad number read from data still yields a usable function.
  if (i < 0 || i >= TypeCount) i = 0;
  return &EasingTable().functions[i];
}

float Ease::Interpolate(float p, Type type) { return GetFunction(type)->Interpolate(p); }

std::vector<CustomEasingFunction>& Ease::Custom() {
  static std::vector<CustomEasingFunction> functions;
  return functions;
}

std::unordered_map<int, int>& Ease::CustomMap() {
  static std::unordered_map<int, int> map;
  return map;
}

int Ease::NameHash(std::string_view name) { return engine::NameHash(name); }

void Ease::Initialise(const EasingSettings* easingSettings) {
  // Builds the table now rather than on the first tween.
  EasingTable();
  auto& functions = Custom();
  auto& map = CustomMap();
  map.clear();
  // Replacing the list invalidates pointers handed out earlier, and the map holds positions in
  // this list, so both have to be renewed together.
  functions = easingSettings ? easingSettings->customEasingFunctions
                             : std::vector<CustomEasingFunction>{};
  for (int i = 0; i < static_cast<int>(functions.size()); ++i) {
    functions[static_cast<size_t>(i)].Initialise();
    // emplace leaves an existing key alone: with names A, B, A the map holds A at 0 and B at 1,
    // and the third curve stays in the list but is not found by name.
    map.emplace(NameHash(functions[static_cast<size_t>(i)].name), i);  // first name wins
  }
}

const CustomEasingFunction* Ease::GetCustomEasingFunction(int hash) {
  auto it = CustomMap().find(hash);
  if (it == CustomMap().end()) {
    engine::Log::Error(fmt::format("[Tween]: Custom easing function with hash {} is not found!", hash));
    return nullptr;
  }
  return &Custom()[static_cast<size_t>(it->second)];
}

const CustomEasingFunction* Ease::GetCustomEasingFunction(std::string_view name) {
  auto it = CustomMap().find(NameHash(name));
  if (it == CustomMap().end()) {
    engine::Log::Error(fmt::format("[Tween]: Custom easing function \"{}\" is not found!", name));
    return nullptr;
  }
  return &Custom()[static_cast<size_t>(it->second)];
}

void CustomEasingFunction::Initialise() {
  // Until this has run the time is 0 and Interpolate reads the curve at 0 for every p. With a last
  // key at 2, p = 0.5 reads it at 1. EasingSettings::FromJson leaves this step to
  // Ease::Initialise.
  totalEasingTime = easingCurve.duration();
}

// The time is read from curve_, not from the parameter, which has been moved from by then. This
// relies on curve_ being declared before totalTime_.
CurveEasingFunction::CurveEasingFunction(engine::AnimationCurve curve)
    : curve_(std::move(curve)), totalTime_(curve_.duration()) {}

namespace {

// Limits: key times and values within 1000 either way, tangents within a million (a near
// step), at most 256 keys per curve and 256 functions with names of 64 characters.
constexpr double kMaxKey = 1000, kMaxTangent = 1e6;
constexpr size_t kMaxEntries = 256, kMaxName = 64;

// Pushes and pops keep the reader's path at the current element. Failing returns skip the pops on
// purpose, so the path still points at the bad value when the caller asks for the reason. `out` is
// written only on success.
bool CurveFromJson(engine::JsonReader& r, const nlohmann::json& j, engine::AnimationCurve& out) {
  if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) return r.Fail("a curve needs a \"keys\" array");
  r.Push("keys");
  const nlohmann::json& keys = j["keys"];
  if (!r.IsArray(keys, "the keys", kMaxEntries)) return false;
  engine::AnimationCurve curve;
  for (size_t i = 0; i < keys.size(); ++i) {
    const nlohmann::json& k = keys[i];
    r.Push(int(i));
    if (!k.is_object() || !k.contains("time") || !k.contains("value"))
      return r.Fail("each curve key needs numeric \"time\" and \"value\"");
    // Zeroes here are the defaults for tangents that the key leaves out; time and value have been
    // required above.
    engine::Keyframe key{0, 0, 0, 0};
    if (!r.Float(k, "time", key.time, -kMaxKey, kMaxKey) || !r.Float(k, "value", key.value, -kMaxKey, kMaxKey) ||
        !r.Float(k, "inTangent", key.inTangent, -kMaxTangent, kMaxTangent) ||
        !r.Float(k, "outTangent", key.outTangent, -kMaxTangent, kMaxTangent))
      return false;
    curve.AddKey(key);
    r.Pop();
  }
  r.Pop();
  out = std::move(curve);
  return true;
}

}  // namespace

bool EasingSettings::FromJson(const nlohmann::json& j, EasingSettings& out, std::string& error) {
  engine::JsonReader r("easing settings");
  EasingSettings result;
  // Holds the name of the function being read, and is empty outside an entry, so that `fail` can
  // name the curve at fault.
  std::string name;
  auto fail = [&] {
    error = name.empty() ? r.reason() : "custom easing \"" + name + "\": " + r.reason();
    return false;
  };
  if (!r.IsObject(j, "easing settings")) return fail();
  // Without this list the settings are valid and simply have no custom functions.
  if (j.contains("customEasingFunctions")) {
    r.Push("customEasingFunctions");
    const auto& list = j["customEasingFunctions"];
    if (!r.IsArray(list, "\"customEasingFunctions\"", kMaxEntries)) return fail();
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& entry = list[i];
      r.Push(int(i));
      CustomEasingFunction f;
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
        r.Fail("each custom easing function needs a \"name\"");
        return fail();
      }
      if (!r.String(entry, "name", f.name, kMaxName)) return fail();
      name = f.name;
      if (entry.contains("easingCurve")) {
        r.Push("easingCurve");
        if (!CurveFromJson(r, entry["easingCurve"], f.easingCurve)) return fail();
        r.Pop();
      }
      // Cleared once the entry is done; otherwise an error in the next entry would be reported
      // under this name.
      name.clear();
      result.customEasingFunctions.push_back(std::move(f));
      r.Pop();
    }
    r.Pop();
  }
  // The result is handed over only when everything was read, so a refused file leaves the caller's
  // settings as they were.
  out = std::move(result);
  return true;
}
