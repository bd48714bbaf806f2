// ParticleSetuper: sets the emission rate and colour of a particle effect and its child
// systems in one call (trails, the combo glow).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class ParticleSystem; }

class ParticleSetuper : public engine::Component {
 public:
  /// Systems driven by this setuper; when empty, the ones on this object and its children.
  std::vector<engine::ParticleSystem*> systems;
  float emissionRate = 0;
  engine::Color color = engine::Color::white();

  void SetEmissionRate(float rate);
  void SetColor(engine::Color c);
  void Awake() override;
};
