// BGPlatformsController: moves the bobbing background columns every physics step.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class BackgroundPlatformData;

class BGPlatformsController : public engine::Component {
 public:
  static inline BGPlatformsController* instance = nullptr;
  // Refilled as each scene's background columns appear: recycled memory.
  std::vector<BackgroundPlatformData*, engine::RecyclingAllocator<BackgroundPlatformData*>> backgroundPlatformDatas;
  bool randomMovementActive = false;

  void AddPlatform(BackgroundPlatformData* platformData);
  void RemovePlatform(BackgroundPlatformData* platformData);

  void Awake() override;
  void Start() override { randomMovementActive = true; }
  void FixedUpdate() override;
  void OnDestroy() override;
};
