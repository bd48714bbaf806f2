// JumpPlatfromBehaviour: a jump pad column. When the ball hits the run, every pad of the
// run plays its "jump" squash and any that were combo platforms lose their combo mark
// (the launch itself is the ball's landing rule).
#pragma once

#include <vector>

#include "game/level/Platform.h"

namespace engine { class Animator; }

class JumpPlatfromBehaviour : public Platform {
 public:
  engine::Animator* animator = nullptr;
  /// The pads of the run this one opened.
  // Recycled: every jump platform a pool makes reserves its list again.
  std::vector<JumpPlatfromBehaviour*, engine::RecyclingAllocator<JumpPlatfromBehaviour*>> platformPartsList;
  int jumpTrigger = 0;

  /// Plays the pad's "jump" animation.
  void RunAnimation();

  void AddPlatformPart(engine::GameObject* platform, bool isItSpawnPlatformPart) override;
  void Awake() override;
  void OnEnable() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
