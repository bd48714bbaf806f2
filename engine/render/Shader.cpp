// Shader: the built-in shader table and the property-name registry.
#include "engine/render/Shader.h"

#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Property names by id. Few names exist, so a scan keeps lookups allocation-free.
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}

constexpr const char* kUnlitColorFs = R"(
uniform vec4 _Color;
void main() {
  fragColor = vec4(applyFog(_Color.rgb), _Color.a);
}
)";

constexpr const char* kUnlitTextureFs = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color;
  fragColor = vec4(applyFog(c.rgb), c.a);
}
)";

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

constexpr const char* kAdditiveTintFs = R"(
uniform vec4 _TintColor;
uniform float _Fade;
void main() {
  float k = mix(1.0, v_uv.y, clamp(_Fade, 0.0, 1.0));
  fragColor = vec4(applyFog(_TintColor.rgb * k), _TintColor.a);
}
)";

}  // namespace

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
    s->index_ = int(shaders.size());
    shaders.push_back(std::move(s));
    return shaders.back().get();
  }

  static ShaderTable& Get() {
    static ShaderTable table = [] {
      ShaderTable t;
      using T = ShaderPropertyType;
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
      t.Add("Unlit/Color", BlendMode::Opaque, RenderQueue::kGeometry, kUnlitColorFs,
            {C("_Color", w)});
      t.Add("Unlit/Texture", BlendMode::Alpha, RenderQueue::kTransparent, kUnlitTextureFs,
            {X("_MainTex"), C("_Color", w)});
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
      return t;
    }();
    return table;
  }
};

int Shader::PropertyToID(std::string_view name) {
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  names.emplace_back(name);
  return int(names.size() - 1);
}

const std::string& Shader::PropertyName(int id) {
  static const std::string empty;
  auto& names = Names();
  return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : empty;
}

const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : ShaderTable::Get().shaders)
    if (s->name() == name) return s.get();
  Log::Error("[Render] unknown shader \"" + std::string(name) + "\"");
  return nullptr;
}

const Shader::Property* Shader::FindProperty(int id) const {
  for (const Property& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

const Shader* Shader::UnlitColor() { return ShaderTable::Get().shaders[0].get(); }
const Shader* Shader::UnlitTexture() { return ShaderTable::Get().shaders[1].get(); }
const Shader* Shader::PlatformGradient() { return ShaderTable::Get().shaders[2].get(); }
const Shader* Shader::InvisibleRim() { return ShaderTable::Get().shaders[3].get(); }
const Shader* Shader::AdditiveTint() { return ShaderTable::Get().shaders[4].get(); }

}  // namespace engine
