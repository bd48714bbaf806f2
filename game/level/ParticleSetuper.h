// ParticleSetuper: sets the colour and emission rate of an effect's particle systems in
// one call (trails, the combo glow), and colours pooled effects from the scene's colours
// each time they are taken from their pool: portals in the preset's portal colour,
// power-ups in the combo tier's colour (or the preset's power-up colour outside a combo),
// the relax-zone portal and the player trail in the skin's colour.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class ParticleSystem; }

class ParticleSetuper : public engine::Component {
 public:
  enum class ObjectType : int { PowerUp = 0, Portal = 1, RelaxZonePortal = 2, PlayerTrail = 3 };

  bool autoColorSetup = true;
  bool autoComboColorSetup = true;
  /// Systems SetColor recolours and SetEmissionRate drives. When both lists are empty at
  /// creation, both take every particle system on the object and its children.
  // Filled when each pooled effect wakes, in every scene: recycled memory.
  using ParticleList = std::vector<engine::ParticleSystem*, engine::RecyclingAllocator<engine::ParticleSystem*>>;
  ParticleList particlesWithChangableColor;
  ParticleList particlesWithChangableEmission;
  ObjectType type = ObjectType::PowerUp;
  bool isFirstEnable = true;
  /// The last values set (for code that reads the effect's state back).
  float emissionRate = 0;
  engine::Color color = engine::Color::white();

  /// Start colour of every colour system; a colour-over-lifetime gradient keeps its key
  /// times and alphas and takes the colour on every colour key.
  void SetColor(engine::Color color);
  /// Constant emission rate of every emission system.
  void SetEmissionRate(float emissionRate);
  /// The colour this kind of effect takes from the scene now.
  engine::Color GetColorByType() const;

  void Awake() override;
  void OnEnable() override;
};
