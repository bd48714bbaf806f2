/*
 * Gives access to the live runtime's fog settings and works out how much of a surface's own colour
 * survives at a view depth.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettings& RenderSettings::Get() { return Runtime::Current()->Service<RenderSettings>(); }

float RenderSettings::FogFactor(float depth) const {
  if (!fog) return 1.0f;
  // An equal start and end would divide by zero below, so fog becomes a hard step at the end
  // distance.
  if (fogEndDistance <= fogStartDistance) return depth < fogEndDistance ? 1.0f : 0.0f;
  return Mathf::Clamp01((fogEndDistance - depth) / (fogEndDistance - fogStartDistance));
}

}  // namespace engine
