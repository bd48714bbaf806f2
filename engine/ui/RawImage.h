// RawImage: a texture shown as is over the rectangle, typically a render target a
// camera draws into (the store's 3D preview).
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  /// Part of the texture shown, top-left origin.
  Rect uvRect{0, 0, 1, 1};

  void Populate(UIDrawContext& ctx) override;
};

}  // namespace engine
