// UIBusyOverlay: the full-screen layer with a spinning circle shown while the progress is
// being loaded from or saved to the cloud copy, or a web request the player waits for is
// in flight. It covers everything (the loading screen
// included) and takes every tap, so nothing is started while the copy is in flight.
//
// Show and Hide are counted: the layer stays up until every Show has had its Hide.
//
// The layer itself (UIBusyLayer) lives on the start-up object, which survives every scene
// load, so a save started by the game-over page stays covered while the game scene is
// rebuilt. Without a layer (tests that build only the game scene) the calls only count.
// The input is taken at once; the dimming and the circle fade in after a short moment,
// so a copy that answers within a frame or two does not flash the screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace UIBusyOverlay {

/// The layer's line while the cloud copy is read or written, and while anything else the
/// player waits for is in flight (a web request).
inline constexpr const char* kCloudMessage = "Busy_Cloud";
inline constexpr const char* kWaitMessage = "Busy_Wait";
/// Shows the layer (or keeps it up one more Hide) with the text of `messageKey` as its
/// line; the latest Show's line stays until another Show changes it. The key must outlive
/// the layer (the constants above do).
void Show(const char* messageKey = kCloudMessage);
/// Undoes one Show; the layer goes when none is left. A Hide with none left does nothing.
void Hide();
/// Whether the layer is up.
bool IsShown();
/// Takes the layer down whatever the count (the application's object is going; tests).
void Reset();

}  // namespace UIBusyOverlay

/// The layer's widgets and what it does each frame while up: turns the circle in unscaled
/// time (time scale 0 does not stop it), fades in, and keeps the keys and the pointer from
/// everything beneath.
class UIBusyLayer : public engine::Component {
 public:
  /// Above every page, the loading screen and the consent panel.
  static constexpr int kSortingOrder = 5000;
  /// Degrees per second the circle turns (clockwise).
  static constexpr float kTurnSpeed = 300;
  /// Seconds the layer is up before it starts to show, and its fade-in.
  static constexpr float kShowDelay = 0.25f;
  static constexpr float kFadeTime = 0.2f;
  static constexpr float kShadeAlpha = 0.55f;

  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::Image> shade;
  /// The turning arc (a ring drawn three quarters round) over its faint full track.
  engine::Handle<engine::RectTransform> spinner;
  engine::Handle<engine::Image> arc;
  engine::Handle<engine::Image> track;
  engine::Handle<engine::Text> label;
  /// The backing of the circle and its line.
  engine::Handle<engine::Image> pill;

  /// The live layer (null when none was built or it went).
  static UIBusyLayer* Live();
  /// Builds the layer on its own root canvas under `parent` (the start-up object), hidden
  /// unless the overlay is already shown.
  static UIBusyLayer* Build(engine::Transform* parent);

  /// Follows UIBusyOverlay::IsShown (called by Show, Hide and Reset).
  void Apply(bool shown);
  /// The circle's angle in degrees (turns while shown).
  float angle() const { return angle_; }
  /// How far the layer has faded in (0..1).
  float visibility() const { return visibility_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetVisibility(float v);
  void BeforeUIInput();
  void AfterUIInput();

  bool shown_ = false;
  float upTime_ = 0;
  float angle_ = 0;
  float visibility_ = 0;
  int beforeHook_ = 0, afterHook_ = 0;
};
