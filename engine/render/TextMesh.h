// TextMesh: a line (or lines, split at '\n') of text standing in the world, such as the
// "BEST" marker's label. Drawn facing -z like a quad, with alpha blending and fog.
//
// The text is rasterised with SDL2_ttf from a font in the assets' fonts/ folder when it
// is first drawn after a change; headless runs never rasterise. `characterSize` is the
// world height of one line.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectName.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class Texture;
class Material;

class TextMesh : public Component {
 public:
  TextMesh();
  ~TextMesh() override;

  // Recycled storage, as object names: a label longer than a string's inline room (most
  // words outside Latin script are) costs no heap when the scene builds it again.
  ObjectName text;
  Color color = Color::white();
  /// World height of one line of text.
  float characterSize = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  /// Pixel size of the rasterised glyphs (sharpness, not world size).
  int fontSize = 64;
  /// File name in <assets>/fonts/; empty means kDefaultFont (kept empty by default so
  /// every text object a scene build makes needs no heap for the name).
  ObjectName font;
  static constexpr const char* kDefaultFont = "NotoSans-Bold.ttf";

  void OnEnable() override;
  void OnDisable() override;

  // --- renderer side ------------------------------------------------------------------
  /// Rasterises the text again when it, the font or the size changed since the last time;
  /// false when there is nothing to draw (empty text, missing font).
  bool PrepareRaster();
  /// World size of the current raster (width, height).
  Vector2 worldSize() const { return worldSize_; }
  /// Offset of the quad's centre from the object's origin, from the anchor.
  Vector2 anchorOffset() const;
  Material* material() const { return material_.get(); }

 private:
  friend class RenderWorld;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Material> material_;
  ObjectName rasterText_, rasterFont_;
  int rasterSize_ = 0;
  bool rasterOk_ = false;
  float rasterLines_ = 1, rasterAspect_ = 1;  // raster height in lines, width / height
  Vector2 worldSize_;
  int worldIndex_ = -1;
};

}  // namespace engine
