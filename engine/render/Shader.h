// Shader: the built-in surface shaders, their named properties, and property ids.
//
// Shaders (all unlit, all reading the scene's linear fog):
//   "Unlit/Color"            _Color                         a flat colour
//   "Unlit/Texture"          _MainTex, _Color               a texture tinted by _Color
//   "Pogo/PlatformGradient"  _ColorLow, _ColorHigh, _ColorX, _ColorY, _yPosLow, _yPosHigh,
//                            _GradientStrength, _EmissiveStrengh
//                            a vertical gradient by world y from _ColorLow (at _yPosLow)
//                            to _ColorHigh (at _yPosHigh), blended in by _GradientStrength
//                            over plain _ColorHigh; side faces tinted by _ColorX and top
//                            faces by _ColorY; brightened by 1 + _EmissiveStrengh
//   "Pogo/InvisibleRim"      _MainColor, _RimColor, _RimPower, _Alpha
//                            a see-through body in _MainColor whose faces glow _RimColor
//                            toward their edges and at grazing angles (alpha blended);
//                            _Alpha (default 1) scales the whole surface's opacity
//   "Pogo/AdditiveTint"      _TintColor, _Fade
//                            additive glow of _TintColor.rgb * _TintColor.a; with _Fade 1 it
//                            fades out toward the top of each face
//   "Pogo/SkinBall"          _Color, _PatternColor, _RimColor, _Pattern, _PatternScale,
//                            _PatternGlow, _RimPower, _Gloss, _Emission, _Alpha
//                            a lit ball (soft light from the upper left, a highlight of
//                            strength _Gloss, rim light _RimColor.rgb * _RimColor.a) with a
//                            surface pattern chosen by _Pattern (0 plain, 1 bands, 2 zigzag
//                            stripes, 3 speckles, 4 stars, 5 facets, 6 rainbow swirl that
//                            shifts with world x, 7 glowing seams, 8 waves, 9 segments, 10 scales) at
//                            density _PatternScale in _PatternColor, which glows unfogged by
//                            _PatternGlow; brightened by 1 + _Emission. Made for Mesh::Sphere
//                            (the pattern reads its texture coordinates). Opaque; a
//                            material set to alpha blending gets a see-through ball of
//                            opacity _Alpha * _Color.a, raised toward 1 by the rim light
// Colours are RGBA floats; properties a material leaves unset take the defaults below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class ShaderPropertyType : uint8_t { Color, Float, Texture };

/// How a surface combines with what is behind it.
enum class BlendMode : uint8_t {
  Opaque,    // writes depth, no blending
  Alpha,     // src * a + dst * (1 - a), no depth writes
  Additive,  // src * a + dst, no depth writes
};

/// Render queues: opaque surfaces first, then see-through ones.
struct RenderQueue {
  static constexpr int kGeometry = 2000;
  static constexpr int kTransparent = 3000;
};

class Shader {
 public:
  struct Property {
    int id;
    ShaderPropertyType type;
    Color defaultColor;
    float defaultFloat;
  };

  /// A stable id for a property name (the same name always gives the same id).
  static int PropertyToID(std::string_view name);
  /// The name of a property id; empty for unknown ids.
  static const std::string& PropertyName(int id);

  /// A built-in shader by name; null (and an error logged) when there is none.
  static const Shader* Find(std::string_view name);
  static const Shader* UnlitColor();
  static const Shader* UnlitTexture();
  static const Shader* PlatformGradient();
  static const Shader* InvisibleRim();
  static const Shader* AdditiveTint();
  static const Shader* SkinBall();
  /// Every built-in shader, by index() (0 .. BuiltInCount() - 1); null outside.
  static int BuiltInCount();
  static const Shader* BuiltIn(int index);

  const std::string& name() const { return name_; }
  const std::vector<Property>& properties() const { return properties_; }
  const Property* FindProperty(int id) const;
  BlendMode blendMode() const { return blend_; }
  int renderQueue() const { return queue_; }
  /// Index among the built-in shaders (stable order, for grouping draws).
  int index() const { return index_; }
  /// GLSL body of the fragment shader (see Renderer for the shared declarations).
  const char* fragmentSource() const { return fragment_; }

 private:
  friend struct ShaderTable;
  std::string name_;
  std::vector<Property> properties_;
  BlendMode blend_ = BlendMode::Opaque;
  int queue_ = RenderQueue::kGeometry;
  int index_ = 0;
  const char* fragment_ = nullptr;
};

}  // namespace engine
