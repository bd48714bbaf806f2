// Animator: a small state machine that plays keyframed clips of position, rotation and
// scale on an object and its children, driven by named parameters.
//
// Parameters are floats, bools and triggers (a trigger stays set until a transition uses
// it or ResetTrigger clears it). A state plays a clip at its speed, or, with a time
// parameter, shows the clip at the point a float parameter selects (e.g. a squash that
// follows the ball's vertical speed). Transitions leave a given state (or any state) when
// all their conditions hold and, with an exit time, once the clip has played that far.
// Switching states is immediate (no cross-fade). Tracks address a child by its path of
// names ("" for the animator's own object) and overwrite only the properties they animate.
//
// Update runs in the frame's Update pass with or without a renderer, so animation state
// is the same headless. Evaluation allocates nothing once the controller is bound.
#pragma once

#include "engine/core/RecyclingAllocator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

class Transform;

enum class AnimatedProperty : uint8_t {
  PositionX, PositionY, PositionZ,  // local position
  RotationX, RotationY, RotationZ,  // local Euler angles in degrees
  ScaleX, ScaleY, ScaleZ            // local scale
};

struct AnimationTrack {
  std::string path;  // child path below the animator's object; "" for the object itself
  AnimatedProperty property;
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  /// Seconds; 0 means the time of the last key of any track.
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  /// Adds a track; returns *this for chaining.
  AnimationClip& Add(std::string path, AnimatedProperty property, AnimationCurve curve);
  /// The clip's length in seconds (see `length`).
  float duration() const;
};

enum class AnimatorParameterType : uint8_t { Float, Bool, Trigger };
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less };

struct AnimatorCondition {
  AnimatorCondition() = default;
  AnimatorCondition(std::string p, AnimatorConditionMode m = AnimatorConditionMode::If,
                    float t = 0)
      : parameter(std::move(p)), mode(m), threshold(t) {}
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;  // If: trigger/bool set
  float threshold = 0;                                     // for Greater / Less
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be null (a state that shows nothing)
  float speed = 1;
  /// When set, the float parameter of this name picks the clip's time: its value mapped
  /// from [timeParameterMin, timeParameterMax] onto the clip's start to end.
  std::string timeParameter;
  float timeParameterMin = 0, timeParameterMax = 1;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state's clip
  /// For kAnyState transitions: whether it may restart the state already playing.
  bool canTransitionToSelf = true;
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;
  int hash = 0;
};

/// The shareable description: parameters, states (the first is the default) and
/// transitions, checked in the order added.
class AnimatorController {
 public:
  int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  int AddState(AnimatorState state);
  /// A state that plays `clip` at `speed`; returns its index.
  int AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1);
  void AddTransition(AnimatorTransition transition);
  /// A transition from state `from` (or AnimatorTransition::kAnyState) to `to`.
  void AddTransition(int from, int to, std::vector<AnimatorCondition> conditions,
                     bool hasExitTime = false, float exitTime = 1);
  /// Index of a state by name, -1 when absent.
  int FindState(std::string_view name) const;
  /// Index of a parameter by hash, -1 when absent.
  int FindParameter(int hash) const;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
};

class Animator : public Component {
 public:
  /// The id of a parameter or state name (the same string always gives the same id).
  static int StringToHash(std::string_view name);

  /// Sets the controller and starts its default state.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

  /// Multiplies the clip speed of every state.
  float speed = 1;
  /// Plays with real time, ignoring the time scale (menus).
  bool updateUnscaled = false;

  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  bool HasParameter(std::string_view name) const;

  /// Jumps to a state by name at a normalised time; unknown names are logged and ignored.
  void Play(std::string_view stateName, float normalizedTime = 0);
  /// Name of the state playing (empty without a controller).
  const std::string& currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  /// Time in the current state's clip divided by the clip's length (not wrapped).
  float currentNormalizedTime() const;

  /// Advances by `seconds` and applies the pose (Update does this with the frame time).
  void Step(float seconds);

  void Awake() override;
  void Update() override;

 private:
  struct TargetBinding {
    Handle<Transform> target;
    Vector3 restEuler;
    int track[9];  // track index per AnimatedProperty, -1 when not animated
  };
  void Bind();
  void Enter(int state, float normalizedTime);
  void Apply();
  bool ConditionsHold(const AnimatorTransition& t) const;
  int ParamIndex(int id, AnimatorParameterType type) const;

  std::shared_ptr<AnimatorController> controller_;
  // Recycled: every animated object a scene build or pool refill makes binds again.
  template <class T> using List = std::vector<T, RecyclingAllocator<T>>;
  List<float> values_;
  List<List<TargetBinding>> bindings_;  // per state
  bool bound_ = false;
  int state_ = -1;
  float stateTime_ = 0;
};

}  // namespace engine
