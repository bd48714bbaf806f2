// BGPlatformsController: moves the bobbing background columns every physics step.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class BackgroundPlatformData;

class BGPlatformsController : public engine::Component {
 public:
  static inline BGPlatformsController* instance = nullptr;
  std::vector<BackgroundPlatformData*> backgroundPlatformDatas;
  bool randomMovementActive = false;

  void AddPlatform(BackgroundPlatformData* platformData);
  void RemovePlatform(BackgroundPlatformData* platformData);

  void Awake() override;
  void Start() override { randomMovementActive = true; }
  void FixedUpdate() override;
  void OnDestroy() override;
};
