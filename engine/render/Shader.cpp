// Shader: the built-in shader table and the property-name registry.
#include "engine/render/Shader.h"

#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Property names by id. Few names exist, so a scan keeps lookups allocation-free.
std::vector<std::string>& Names() {
  // A function-local static exists from the first call, so names can be registered even while
  // other globals are still being constructed. A name's position is its id, so entries must not be
  // removed or reordered. Nothing here locks the list.
  static std::vector<std::string> names;
  return names;
}

// These fragment sources use fragColor, applyFog and the v_ inputs without declaring them, so they
// compile only once text that does declare them is put in front.
constexpr const char* kUnlitColorFs = R"(
uniform vec4 _Color;
void main() {
  fragColor = vec4(applyFog(_Color.rgb), _Color.a);
}
)";

// The tint multiplies alpha as well as colour, so lowering _Color.a fades the whole texture.
constexpr const char* kUnlitTextureFs = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color;
  fragColor = vec4(applyFog(c.rgb), c.a);
}
)";

// Blends by world height: with _yPosLow 0 and _yPosHigh 10, a point at y 2.5 gets t 0.25, a
// quarter of the way from _ColorLow to _ColorHigh. A near-zero span would divide by nothing, so t
// becomes 1 there. _GradientStrength 0 leaves flat _ColorHigh. The axis tints multiply the result:
// _ColorX on faces looking either way along x, _ColorY only on those facing up.
constexpr const char* kPlatformGradientFs = R"(
uniform vec4 _ColorLow;
uniform vec4 _ColorHigh;
uniform vec4 _ColorX;
uniform vec4 _ColorY;
uniform float _yPosLow;
uniform float _yPosHigh;
uniform float _GradientStrength;
uniform float _EmissiveStrengh;
void main() {
  float span = _yPosHigh - _yPosLow;
  float t = abs(span) > 1e-5 ? clamp((v_world.y - _yPosLow) / span, 0.0, 1.0) : 1.0;
  vec3 gradient = mix(_ColorLow.rgb, _ColorHigh.rgb, t);
  vec3 c = mix(_ColorHigh.rgb, gradient, clamp(_GradientStrength, 0.0, 1.0));
  vec3 n = normalize(v_normal);
  c *= mix(vec3(1.0), _ColorX.rgb, abs(n.x));
  c *= mix(vec3(1.0), _ColorY.rgb, max(n.y, 0.0));
  c *= 1.0 + max(_EmissiveStrengh, 0.0);
  fragColor = vec4(applyFog(c), 1.0);
}
)";

// The rim is the stronger of two terms: a glow at grazing angles and an outline along the borders
// of the 0 to 1 texture square. Dividing by fwidth turns texture distance into pixels, so the
// outline is full within 1 pixel of the border and gone by 3. The abs around the dot product
// treats back faces like front ones, and the floor on _RimPower keeps the exponent above zero.
constexpr const char* kInvisibleRimFs = R"(
uniform vec4 _MainColor;
uniform vec4 _RimColor;
uniform float _RimPower;
uniform float _Alpha;
void main() {
  vec3 n = normalize(v_normal);
  vec3 toCamera = normalize(v_toCamera);
  float fresnel = pow(1.0 - clamp(abs(dot(n, toCamera)), 0.0, 1.0), max(_RimPower, 0.01));
  // A face outline a few pixels wide, whatever the face's size on screen.
  vec2 d = min(v_uv, 1.0 - v_uv) / max(fwidth(v_uv), vec2(1e-6));
  float edge = 1.0 - smoothstep(1.0, 3.0, min(d.x, d.y));
  float rim = clamp(max(fresnel, edge), 0.0, 1.0);
  vec4 c = mix(_MainColor, _RimColor, rim);
  fragColor = vec4(applyFog(c.rgb), c.a * _Alpha);
}
)";

// _Fade sets how far brightness follows v: at _Fade 0.5 and v 0.2, k is 0.6, while at _Fade 0 the
// tint is even. Alpha is not faded.
constexpr const char* kAdditiveTintFs = R"(
uniform vec4 _TintColor;
uniform float _Fade;
void main() {
  float k = mix(1.0, v_uv.y, clamp(_Fade, 0.0, 1.0));
  fragColor = vec4(applyFog(_TintColor.rgb * k), _TintColor.a);
}
)";


// A lit ball. The pattern is read from the sphere's own surface (its texture coordinates
// give the point on the unit sphere), so it turns with the ball. Patterns by _Pattern:
// 0 plain, 1 bands, 2 zigzag stripes, 3 speckles, 4 stars, 5 facets, 6 rainbow swirl,
// 7 glowing seams, 8 waves, 9 segments, 10 scales. _PatternColor shows where the pattern is; a
// pattern glows by _PatternGlow (unlit, unfogged share); _RimColor lights the silhouette.
constexpr const char* kSkinBallFs = R"(
uniform vec4 _Color;
uniform vec4 _PatternColor;
uniform vec4 _RimColor;
uniform float _Pattern;
uniform float _PatternScale;
uniform float _PatternGlow;
uniform float _RimPower;
uniform float _Gloss;
uniform float _Emission;
uniform float _Alpha;

float hash13(vec3 q) {
  q = fract(q * 0.1031);
  q += dot(q, q.zyx + 31.32);
  return fract((q.x + q.y) * q.z);
}
vec3 hash33(vec3 q) {
  return vec3(hash13(q), hash13(q + 17.31), hash13(q + 41.77));
}
// Distance to the nearest and second nearest cell point of a 3D cell noise, searching the
// 8 cells toward q's nearest cell corner (where the nearest point lies but for rare spots).
vec2 cells(vec3 q) {
  vec3 b = floor(q - 0.5);
  vec2 d = vec2(8.0);
  for (int z = 0; z <= 1; ++z)
    for (int y = 0; y <= 1; ++y)
      for (int x = 0; x <= 1; ++x) {
        vec3 c = b + vec3(float(x), float(y), float(z));
        float e = length(c + hash33(c) - q);
        if (e < d.x) { d.y = d.x; d.x = e; } else if (e < d.y) { d.y = e; }
      }
  return d;
}
vec3 hue(float h) {
  return clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}

void main() {
  float polar = v_uv.y * 3.14159265;
  float az = v_uv.x * 6.28318531;
  vec3 p = vec3(sin(polar) * cos(az), cos(polar), sin(polar) * sin(az));
  float s = max(_PatternScale, 0.01);
  int pattern = int(_Pattern + 0.5);
  float m = 0.0;
  // The cell noise of the speckles, facets and seams, worked out once.
  vec2 d = (pattern == 3 || pattern == 5 || pattern == 7) ? cells(p * (pattern == 5 ? s * 0.9 : s)) : vec2(1.0);
  vec3 baseColor = _Color.rgb;
  vec3 patternColor = _PatternColor.rgb;
  if (pattern == 1) {
    m = smoothstep(0.30, 0.36, abs(fract(p.y * s * 0.5) - 0.5));
  } else if (pattern == 2) {
    float zig = abs(fract(polar * s * 0.5) - 0.5) * 0.9;
    float w = abs(fract(az * 2.0 / 6.28318531 + zig) - 0.5);
    m = 1.0 - smoothstep(0.05, 0.09, w);
  } else if (pattern == 3) {
    m = 1.0 - smoothstep(0.16, 0.22, d.x);
  } else if (pattern == 4) {
    vec3 b = floor(p * s);
    vec3 c = b + 0.5 + (hash33(b) - 0.5) * 0.6;
    vec3 o = (p * s - c);
    float r = length(o);
    float keep = step(0.45, hash13(b + 3.7));
    float ray = max(0.0, 1.0 - abs(o.x * o.y) * 90.0 - r * 2.5) + max(0.0, 1.0 - abs(o.y * o.z) * 90.0 - r * 2.5);
    m = keep * clamp(max(1.0 - smoothstep(0.04, 0.09, r), ray), 0.0, 1.0);
  } else if (pattern == 5) {
    vec3 b = floor(p * s);
    float h = hash13(b);
    m = max(h * 0.8, 1.0 - smoothstep(0.0, 0.06, d.y - d.x));
  } else if (pattern == 6) {
    float t = az / 6.28318531 + p.y * 0.35 + 0.08 * sin(polar * 5.0) + v_world.x * 0.05;
    baseColor = mix(baseColor, hue(fract(t)), 0.85);
    m = smoothstep(0.7, 1.0, sin(az * s + polar * 3.0) * 0.5 + 0.5);
  } else if (pattern == 7) {
    m = 1.0 - smoothstep(0.02, 0.12, d.y - d.x);
    baseColor *= 0.75 + 0.25 * smoothstep(0.0, 0.5, d.x);
  } else if (pattern == 8) {
    float w = sin(p.y * s * 3.14159265 + sin(az * 3.0) * 1.2);
    m = smoothstep(0.55, 0.75, w);
  } else if (pattern == 10) {
    vec2 q = vec2(az / 6.28318531 * s * 2.0, polar / 3.14159265 * s);
    q.x += 0.5 * mod(floor(q.y), 2.0);
    vec2 f = fract(q) - vec2(0.5, 0.0);
    float e = length(f * vec2(1.0, 0.8));
    m = smoothstep(0.36, 0.42, e) * (1.0 - smoothstep(0.47, 0.53, e));
    baseColor *= 1.2 - 0.6 * e;
  } else if (pattern == 9) {
    float seg = abs(sin(az * s * 0.5));
    m = smoothstep(0.55, 0.65, seg) * (1.0 - smoothstep(0.85, 0.97, abs(p.y)));
  }
  vec3 albedo = mix(baseColor, patternColor, m);

  vec3 n = normalize(v_normal);
  vec3 toCamera = normalize(v_toCamera);
  vec3 light = normalize(vec3(-0.45, 0.75, -0.5));
  float diffuse = 0.5 + 0.5 * max(dot(n, light), 0.0);
  float specular = pow(max(dot(n, normalize(light + toCamera)), 0.0), 40.0) * _Gloss;
  float rim = pow(1.0 - clamp(abs(dot(n, toCamera)), 0.0, 1.0), max(_RimPower, 0.01));
  vec3 c = albedo * diffuse * (1.0 + max(_Emission, 0.0)) + vec3(specular) + _RimColor.rgb * _RimColor.a * rim;
  vec3 glow = patternColor * m * max(_PatternGlow, 0.0);
  fragColor = vec4(applyFog(c) + glow, clamp(_Alpha * _Color.a + rim * _RimColor.a, 0.0, 1.0));
}
)";

}  // namespace

// Owns the built-in shaders and fills in their fields; the lookups at the end of the file read
// from it. Each shader has its own heap allocation, so pointers handed out stay valid when the
// vector grows or the table is moved.
struct ShaderTable {
  std::vector<std::unique_ptr<Shader>> shaders;

  Shader* Add(const char* name, BlendMode blend, int queue, const char* fs,
              std::vector<Shader::Property> props) {
    auto s = std::make_unique<Shader>();
    s->name_ = name;
    s->blend_ = blend;
    s->queue_ = queue;
    s->fragment_ = fs;
    s->properties_ = std::move(props);
    // Taken before the push, so it equals the position the shader is about to get: 0 for the first
    // one added.
    s->index_ = int(shaders.size());
    shaders.push_back(std::move(s));
    return shaders.back().get();
  }

  static ShaderTable& Get() {
    // The lambda runs once, on the first call, and the language makes other threads wait for it.
    // Building the table registers property names, so PropertyToID must not call back into Get.
    // The ids given out depend on which names were registered earlier; look them up and don't
    // hard-code them.
    static ShaderTable table = [] {
      ShaderTable t;
      using T = ShaderPropertyType;
      // The three helpers make one property each and fill only the default that suits its type: a
      // colour, a number, or neither for a texture.
      auto C = [](const char* n, Color c) {
        return Shader::Property{Shader::PropertyToID(n), T::Color, c, 0};
      };
      auto F = [](const char* n, float f) {
        return Shader::Property{Shader::PropertyToID(n), T::Float, {}, f};
      };
      auto X = [](const char* n) {
        return Shader::Property{Shader::PropertyToID(n), T::Texture, {}, 0};
      };
      const Color w = Color::white();
      // The order of these Add calls is fixed: the named accessors below fetch by position, so a
      // new shader belongs at the end.
      t.Add("Unlit/Color", BlendMode::Opaque, RenderQueue::kGeometry, kUnlitColorFs,
            {C("_Color", w)});
      // Blended shaders go in the transparent queue and opaque ones in the geometry queue; keep
      // the two arguments in step.
      t.Add("Unlit/Texture", BlendMode::Alpha, RenderQueue::kTransparent, kUnlitTextureFs,
            {X("_MainTex"), C("_Color", w)});
      // With _GradientStrength at 0 the height range has no effect, so the equal _yPosLow and
      // _yPosHigh defaults do no harm.
      t.Add("Pogo/PlatformGradient", BlendMode::Opaque, RenderQueue::kGeometry,
            kPlatformGradientFs,
            {C("_ColorLow", w), C("_ColorHigh", w), C("_ColorX", w), C("_ColorY", w),
             F("_yPosLow", 0), F("_yPosHigh", 0), F("_GradientStrength", 0),
             F("_EmissiveStrengh", 0)});
      t.Add("Pogo/InvisibleRim", BlendMode::Alpha, RenderQueue::kTransparent, kInvisibleRimFs,
            {C("_MainColor", Color(1, 1, 1, 0.15f)), C("_RimColor", w), F("_RimPower", 2),
             F("_Alpha", 1)});
      t.Add("Pogo/AdditiveTint", BlendMode::Additive, RenderQueue::kTransparent,
            kAdditiveTintFs, {C("_TintColor", Color(0.5f, 0.5f, 0.5f, 0.5f)), F("_Fade", 0)});
      // With these defaults the ball is plain: _Pattern 0 leaves the mask at 0, so only _Color
      // shows, and the zero alpha of _RimColor removes the rim from both colour and opacity.
      const std::vector<Shader::Property> ball = {
          C("_Color", w), C("_PatternColor", w), C("_RimColor", Color(1, 1, 1, 0)), F("_Pattern", 0),
          F("_PatternScale", 4), F("_PatternGlow", 0), F("_RimPower", 3), F("_Gloss", 0.3f),
          F("_Emission", 0), F("_Alpha", 1)};
      t.Add("Pogo/SkinBall", BlendMode::Opaque, RenderQueue::kGeometry, kSkinBallFs, ball);
      return t;
    }();
    return table;
  }
};

// Returns the existing id for a known name, otherwise appends a copy and returns its position, so
// ids run 0, 1, 2 without gaps. Matching is exact and case-sensitive. The cost grows with the
// number of names, so callers in hot paths should keep the id.
int Shader::PropertyToID(std::string_view name) {
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  names.emplace_back(name);
  return int(names.size() - 1);
}

// The reference points into the registry's vector, which may reallocate when PropertyToID adds a
// name; copy the string if it must outlast that.
const std::string& Shader::PropertyName(int id) {
  static const std::string empty;
  auto& names = Names();
  // The sign is tested first because a negative id cast to size_t would become a huge index.
  // Unknown ids give the shared empty string.
  return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : empty;
}

// An unknown name returns null and logs an error on every call, so callers must check the result
// and avoid probing each frame.
const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : ShaderTable::Get().shaders)
    if (s->name() == name) return s.get();
  Log::Error("[Render] unknown shader \"" + std::string(name) + "\"");
  return nullptr;
}

// Null means this shader doesn't declare the property, even if the name is registered and has an
// id.
const Shader::Property* Shader::FindProperty(int id) const {
  for (const Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// These skip the name search and rely on the order of the Add calls in ShaderTable::Get.
const Shader* Shader::UnlitColor() { return ShaderTable::Get().shaders[0].get(); }
const Shader* Shader::UnlitTexture() { return ShaderTable::Get().shaders[1].get(); }
const Shader* Shader::PlatformGradient() { return ShaderTable::Get().shaders[2].get(); }
const Shader* Shader::InvisibleRim() { return ShaderTable::Get().shaders[3].get(); }
const Shader* Shader::AdditiveTint() { return ShaderTable::Get().shaders[4].get(); }
const Shader* Shader::SkinBall() { return ShaderTable::Get().shaders[5].get(); }

int Shader::BuiltInCount() { return int(ShaderTable::Get().shaders.size()); }
// Valid indices run from 0 to BuiltInCount() - 1 and match each shader's own index_; anything
// outside gives null without logging.
const Shader* Shader::BuiltIn(int index) {
  const auto& shaders = ShaderTable::Get().shaders;
  return index >= 0 && size_t(index) < shaders.size() ? shaders[size_t(index)].get() : nullptr;
}

}  // namespace engine
