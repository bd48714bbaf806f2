// CameraController: the follow camera. Follows the ball along x at a fixed height, pulls
// back as the ball speeds up in a run, takes the menu or store framing otherwise, and
// adapts its offsets to the screen's shape from a table of aspect ratios (interpolating
// between the two entries around the screen's ratio).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class Camera; class JsonReader; }
class CameraShake;
class Disabler;

class CameraController : public engine::Component {
 public:
  /// Offsets for one screen shape.
  struct AspectRatioSettings {
    std::string ratio = "new ratio";
    /// Width over height.
    float aspectRatio = 0;
    float disablerOffsetX = 0, normalOffsetX = 0, normalOffsetZ = 0, relaxOffsetZ = 0;
    /// Added to storeAdditionaOffset.x in the store framing: normalOffsetX changes with the
    /// shape, and the store's preview sits at one place on every screen.
    float storeOffsetX = 0;

    /// The offsets k of the way from smaller to bigger (k limited to [0, 1]); the label
    /// and ratio keep their defaults.
    static AspectRatioSettings GetInterpolatedSettings(const AspectRatioSettings& smallerSettings,
                                                       const AspectRatioSettings& biggerSettings,
                                                       float interpolationCoef);
  };

  static inline CameraController* instance = nullptr;
  static constexpr float relaxZoneZCoef = -0.282028f;
  /// Writes the x of the recycler's camera offset; set by the level code that owns the
  /// recycler. While unset (or with no disabler) that offset is left alone.
  static inline void (*setDisablerOffsetX)(Disabler* disabler, float offsetX) = nullptr;

  float smooth = 3;
  float normalOffsetX = 6.5f, normalOffsetY = 3.5f, normalOffsetZ = -9;
  float relaxOffsetY = -3.2f, relaxOfsetZ = -5.5f;
  float speedDependMinZAddition = 0.3f, speedDependMaxZAddition = -1;
  engine::Vector3 menuAdditionaOffset{-4.0f, 0.0f, -1.0f};
  engine::Vector3 storeAdditionaOffset{-6.0f, -1.0f, 3.0f};
  engine::Transform* target = nullptr;
  engine::Camera* cameraRef = nullptr;
  Disabler* disabler = nullptr;
  CameraShake* cameraShake = nullptr;
  engine::Transform* transformRef = nullptr;
  engine::Vector3 destination{};
  engine::Vector3 currentAdditionalOffset{};
  bool isEnabled = true;
  bool isGameMode = false;
  float speedEstrangeValue = 0;
  // Recycled: every scene build reads the table again.
  using AspectTable = std::vector<AspectRatioSettings, engine::RecyclingAllocator<AspectRatioSettings>>;
  AspectTable aspectRatiosSettings;
  /// The offsets applied last (also for code that positions against the camera later).
  AspectRatioSettings appliedAspectSettings;

  /// Run framing: no extra offset, speed-dependent pull-back.
  static void OnGameStarted();
  /// Menu framing (also when the camera is created and when the store closes).
  static void OnMenuOpened();
  /// Skin-store framing: storeAdditionaOffset, its x corrected for the screen's shape.
  static void OnStoreOpened();

  /// Sorts the table widest first and applies the entry (or the blend of the two entries)
  /// for the camera's aspect ratio. An empty table or no camera applies nothing.
  void InitializeAspectRatioSettings();
  /// The table's offsets for an aspect ratio (the table must be sorted widest first);
  /// false when the table is empty.
  bool SettingsForAspect(float aspect, AspectRatioSettings& out) const;
  /// Takes the entry's offsets, and the recycler's x offset through setDisablerOffsetX.
  void ApplyAspectRatioSettings(const AspectRatioSettings& settings);
  /// Reads offsets, framings and the aspect table from a settings asset (before Awake).
  /// Every member is optional; a value of the wrong type or outside its limits (offsets
  /// within 100 units, aspect ratios 0.2 to 5, at most 64 aspect entries) rejects the
  /// whole asset: false with the place and reason in the reader, nothing changed.
  bool LoadSettings(const nlohmann::json& asset, engine::JsonReader& reader);
  /// As above, logging the reason of a rejected asset.
  void LoadSettings(const nlohmann::json& asset);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float appliedAspect_ = 0;  // aspect the table was last applied for (0: never)
  bool storeFraming_ = false;  // the store framing is on (a new shape corrects it)
};
