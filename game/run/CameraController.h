// CameraController: the follow camera. Follows the ball along x at a fixed height, pulls
// back as the ball speeds up in a run, and takes the menu or store framing otherwise.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class Camera; }
class CameraShake;

class CameraController : public engine::Component {
 public:
  struct AspectRatioSettings {
    std::string ratio = "new ratio";
    float aspectRatio = 0;
    float disablerOffsetX = 0, normalOffsetX = 0, normalOffsetZ = 0, relaxOffsetZ = 0;
  };

  static inline CameraController* instance = nullptr;
  static constexpr float relaxZoneZCoef = -0.282028f;
  float smooth = 3;
  float normalOffsetX = 6.5f, normalOffsetY = 3.5f, normalOffsetZ = -9;
  float relaxOffsetY = -3.2f, relaxOfsetZ = -5.5f;
  float speedDependMinZAddition = 0.3f, speedDependMaxZAddition = -1;
  engine::Vector3 menuAdditionaOffset{-4.0f, 0.0f, -1.0f};
  engine::Vector3 storeAdditionaOffset{-6.0f, -1.0f, 3.0f};
  engine::Transform* target = nullptr;
  engine::Camera* cameraRef = nullptr;
  CameraShake* cameraShake = nullptr;
  engine::Transform* transformRef = nullptr;
  engine::Vector3 destination{};
  engine::Vector3 currentAdditionalOffset{};
  bool isEnabled = true;
  bool isGameMode = false;
  float speedEstrangeValue = 0;
  std::vector<AspectRatioSettings> aspectRatiosSettings;

  static void OnGameStarted();
  static void OnMenuOpened();
  static void OnStoreOpened();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
};
