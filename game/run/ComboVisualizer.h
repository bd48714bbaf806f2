// ComboVisualizer: the glow that follows the ball in a combo tier. OnNewState switches the
// glow, its spark ring and the tier-change burst; GetStateColor gives the text and
// highlight colour of each tier (read by the combo rules, the floating texts and the level
// colours).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/run/RunTypes.h"

namespace engine { class ParticleSystem; }
class ParticleSetuper;

class ComboVisualizer : public engine::Component {
 public:
  static inline ComboVisualizer* instance = nullptr;

  // Glow and trail colours of the three tiers.
  engine::Color basicStateColor{0.25f, 0.85f, 1.0f, 1};
  engine::Color middleStateColor{1.0f, 0.62f, 0.12f, 1};
  engine::Color ultraStateColor{1.0f, 0.22f, 0.62f, 1};
  // Text and highlight colours by tier, and the colour of "MISS".
  engine::Color normalStateTextColor{1, 1, 1, 1};
  engine::Color basicStateTextColor{0.45f, 0.92f, 1.0f, 1};
  engine::Color middleStateTextColor{1.0f, 0.78f, 0.25f, 1};
  engine::Color ultraStateTextColor{1.0f, 0.52f, 0.84f, 1};
  engine::Color breakStateTextColor{1.0f, 0.3f, 0.3f, 1};

  /// The glow around the ball (shown from the first tier on).
  engine::GameObject* particleObj = nullptr;
  /// The burst shown on every tier change.
  engine::GameObject* comboChangeParticleObj = nullptr;
  /// Emission and colour of the glow.
  ParticleSetuper* particleSetuper = nullptr;
  /// Sparks around the ball; the radius of their ring grows with the tier.
  engine::ParticleSystem* sparksParticle = nullptr;
  engine::Transform* playerTransform = nullptr;
  engine::Transform* transformRef = nullptr;
  bool isActive = false;

  /// Shows the glow of a tier (hides it for None).
  void OnNewState(ComboState state);
  /// Parks the glow out of sight and stops it following the ball (portal passage).
  void HideGraphics();
  /// The glow follows the ball again.
  void ShowGraphics();
  /// Text and highlight colour of a tier; the "MISS" colour for any other value.
  static engine::Color GetStateColor(ComboState playerComboState);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
};
