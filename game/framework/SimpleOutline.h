// SimpleOutline: a cheap outline around the ball, so it reads against any platform or
// background colour. Two shells a little larger than the ball sit just behind it in the
// ball's render pass: the mask shell (a thin dark line hugging the ball) and, outside it,
// the fill shell (the outline's colour). The depth test leaves only their rims showing,
// so the effect costs two draws and no extra pass over the screen.
//
// The start-up module hands over the two materials; without them Attach makes nothing.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

class SimpleOutline : public engine::Component {
 public:
  /// Width of the mask line and of the whole outline, in world units at scale 1.
  float maskWidth = 0.05f;
  float outlineWidth = 0.12f;
  /// The followed object (its position; the x scale of the graphics it holds gives the
  /// size) and the radius of the ball it holds at scale 1.
  engine::Handle<engine::Transform> target;
  float radius = 0.5f;

  /// Sets the materials outlines are drawn with (the start-up module calls this).
  static void SetMaterials(std::shared_ptr<engine::Material> fillMaterial,
                           std::shared_ptr<engine::Material> maskMaterial);
  static bool HasMaterials();
  static const std::shared_ptr<engine::Material>& FillMaterial();
  static const std::shared_ptr<engine::Material>& MaskMaterial();
  static void ClearMaterials();

  /// Makes an outline that follows `followed` (a ball of `ballRadius`), in the scene being
  /// built; null when no materials were set.
  static SimpleOutline* Attach(engine::Transform* followed, float ballRadius);

  void LateUpdate() override;

  /// Whether the shells are drawn this frame (the followed ball is visible).
  bool visible() const { return visible_; }

 private:
  engine::Transform* fill_ = nullptr;
  engine::Transform* mask_ = nullptr;
  bool visible_ = true;
};
