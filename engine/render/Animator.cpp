// Animator: parameters, transitions and clip sampling.
#include "engine/core/NameHash.h"
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

AnimationClip& AnimationClip::Add(std::string path, AnimatedProperty property,
                                  AnimationCurve curve) {
  tracks.push_back(AnimationTrack{std::move(path), property, std::move(curve)});
  return *this;
}

// An explicit length wins even when keys lie beyond it; otherwise the track that ends last
// decides.
float AnimationClip::duration() const {
  if (length > 0) return length;
  float d = 0;
  for (const AnimationTrack& t : tracks) d = std::max(d, t.curve.duration());
  return d;
}

// The returned index is also the parameter's slot in an Animator's values_. SetController makes
// those slots, so add parameters before handing the controller over.
int AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                     float defaultValue) {
  // Taken before the name is moved away. Lookups compare only this hash, never the name.
  const int hash = Animator::StringToHash(name);
  parameters.push_back(AnimatorParameter{std::move(name), type, defaultValue, hash});
  return int(parameters.size() - 1);
}

int AnimatorController::AddState(AnimatorState state) {
  states.push_back(std::move(state));
  return int(states.size() - 1);
}

int AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip,
                                 float speed) {
  AnimatorState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.speed = speed;
  return AddState(std::move(s));
}

void AnimatorController::AddTransition(int from, int to, std::vector<AnimatorCondition> conditions,
                                       bool hasExitTime, float exitTime) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.hasExitTime = hasExitTime;
  t.exitTime = exitTime;
  AddTransition(std::move(t));
}

void AnimatorController::AddTransition(AnimatorTransition transition) {
  transitions.push_back(std::move(transition));
}

// With duplicate names the first state added is found.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return int(i);
  return -1;
}

int Animator::StringToHash(std::string_view name) { return NameHash(name); }

// Resets to unbound with no state; the default state is entered later by Bind, from Awake, Play or
// Step, whichever comes first. Parameter values exist at once, so they can be set before binding.
// Triggers start cleared whatever their default.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  bound_ = false;
  state_ = -1;
  values_.clear();
  if (controller_)
    for (const AnimatorParameter& p : controller_->parameters)
      values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
}

void Animator::Awake() {
  if (controller_ && !bound_) Bind();
}

// The type must match as well as the id: SetFloat on a Bool parameter does nothing, and GetFloat
// on it returns 0.
int Animator::ParamIndex(int id, AnimatorParameterType type) const {
  if (!controller_) return -1;
  const int i = controller_->FindParameter(id);
  if (i < 0 || controller_->parameters[size_t(i)].type != type) return -1;
  return i;
}

void Animator::SetFloat(int id, float value) {
  if (int i = ParamIndex(id, AnimatorParameterType::Float); i >= 0) values_[size_t(i)] = value;
}
float Animator::GetFloat(int id) const {
  const int i = ParamIndex(id, AnimatorParameterType::Float);
  return i >= 0 ? values_[size_t(i)] : 0.0f;
}
void Animator::SetBool(int id, bool value) {
  if (int i = ParamIndex(id, AnimatorParameterType::Bool); i >= 0)
    values_[size_t(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
  const int i = ParamIndex(id, AnimatorParameterType::Bool);
  return i >= 0 && values_[size_t(i)] != 0.0f;
}
void Animator::SetTrigger(int id) {
  if (int i = ParamIndex(id, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 1.0f;
}
void Animator::ResetTrigger(int id) {
  if (int i = ParamIndex(id, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(StringToHash(name)) >= 0;
}

const std::string& Animator::currentStateName() const {
  // Gives the returned reference something lasting to point at when no state is playing.
  static const std::string none;
  if (!controller_ || state_ < 0 || size_t(state_) >= controller_->states.size()) return none;
  return controller_->states[size_t(state_)].name;
}

// Five seconds into a two-second clip gives 2.5. A state with no clip or a zero-length one counts
// as finished (1), so an exit time of 1 or less passes at once.
float Animator::currentNormalizedTime() const {
  if (!controller_ || state_ < 0) return 0;
  const auto& clip = controller_->states[size_t(state_)].clip;
  const float d = clip ? clip->duration() : 0.0f;
  return d > 0 ? stateTime_ / d : 1.0f;
}

// Resolves each track's path once and groups tracks by target, so Apply needs no name lookups and
// writes each transform's position, rotation and scale at most once. Tracks or states added to the
// controller afterwards are not picked up until it is set again.
void Animator::Bind() {
  bound_ = true;
  bindings_.clear();
  if (!controller_) return;
  bindings_.resize(controller_->states.size());
  for (size_t s = 0; s < controller_->states.size(); ++s) {
    const auto& clip = controller_->states[s].clip;
    if (!clip) continue;
    auto& list = bindings_[s];
    for (size_t k = 0; k < clip->tracks.size(); ++k) {
      const AnimationTrack& track = clip->tracks[k];
      Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
      if (!t) {
        Log::Warning("[Animator] " + gameObject()->name + ": no child \"" + track.path +
                     "\" for clip " + clip->name);
        continue;
      }
      auto it = std::find_if(list.begin(), list.end(),
                             [t](const TargetBinding& b) { return b.target.Get() == t; });
      if (it == list.end()) {
        // The Euler angles are stored now, before Bind enters a state, for Apply to use on
        // rotation axes that have no track.
        TargetBinding b{t, t->localEulerAngles(), {}};
        std::fill(std::begin(b.track), std::end(b.track), -1);
        list.push_back(b);
        // push_back may reallocate the list, so the iterator is fetched again.
        it = list.end() - 1;
      }
      // The enum's order is the slot number: 0 to 2 position, 3 to 5 rotation, 6 to 8 scale. If
      // two tracks animate the same property of one target, the later one wins.
      it->track[int(track.property)] = int(k);
    }
  }
  // An out-of-range default is clamped: with three states, 7 enters state 2 and -1 enters state 0.
  if (state_ < 0 && !controller_->states.empty())
    Enter(std::clamp(controller_->defaultState, 0, int(controller_->states.size()) - 1), 0);
}

// Converts the normalised start to seconds: 0.5 in a four-second clip starts at 2. The index must
// be valid, as it is not checked here.
void Animator::Enter(int state, float normalizedTime) {
  state_ = state;
  const auto& clip = controller_->states[size_t(state)].clip;
  stateTime_ = clip ? normalizedTime * clip->duration() : 0.0f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!controller_) return;
  if (!bound_) Bind();
  const int s = controller_->FindState(stateName);
  if (s < 0) {
    Log::Warning("[Animator] unknown state \"" + std::string(stateName) + "\"");
    return;
  }
  Enter(s, normalizedTime);
  // Shows the new pose at once instead of at the next Step.
  Apply();
}

// All conditions must hold, and an empty list does. An unknown parameter fails the transition,
// which lets Step use the parameter index unchecked once this has returned true.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const int i = controller_->FindParameter(StringToHash(c.parameter));
    if (i < 0) return false;
    const float v = values_[size_t(i)];
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (v == 0.0f) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (v != 0.0f) return false;
        break;
      case AnimatorConditionMode::Greater:
        // Strict comparison: a value equal to the threshold passes neither Greater nor Less.
        if (!(v > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::Update() {
  Step(updateUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Time moves first, then at most one transition is taken, then the pose of the resulting state is
// written.
void Animator::Step(float seconds) {
  if (!controller_ || controller_->states.empty()) return;
  if (!bound_) Bind();
  if (state_ < 0) return;
  stateTime_ += seconds * speed * controller_->states[size_t(state_)].speed;

  // Order matters: the first transition that passes is taken and later ones are not looked at.
  for (const AnimatorTransition& t : controller_->transitions) {
    if (t.from != AnimatorTransition::kAnyState && t.from != state_) continue;
    // Without this, an any-state transition whose bool stays set would restart its own target
    // every step.
    if (t.from == AnimatorTransition::kAnyState && !t.canTransitionToSelf && t.to == state_)
      continue;
    if (t.to < 0 || size_t(t.to) >= controller_->states.size()) continue;
    // A transition with neither conditions nor exit time would fire every frame.
    if (t.conditions.empty() && !t.hasExitTime) continue;
    // The time is not wrapped, so for a looping clip an exit time of 1 is reached after the first
    // pass and stays reached; it does not wait for the end of a later loop.
    if (t.hasExitTime && currentNormalizedTime() < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    // Only the triggers of the transition taken are cleared. One whose transition was held back by
    // another condition or the exit time stays set for a later step.
    for (const AnimatorCondition& c : t.conditions) {
      const int i = controller_->FindParameter(StringToHash(c.parameter));
      if (controller_->parameters[size_t(i)].type == AnimatorParameterType::Trigger)
        values_[size_t(i)] = 0.0f;  // used up
    }
    // The new state gets this frame's time, as if it had started at the frame's start.
    Enter(t.to, 0);
    // state_ is already the new state, so its own speed applies: a 0.1 s step into a state of
    // speed 2 starts it at 0.2 s, with the animator's speed at 1.
    stateTime_ += seconds * speed * controller_->states[size_t(state_)].speed;
    break;
  }
  Apply();
}

void Animator::Apply() {
  if (state_ < 0 || size_t(state_) >= bindings_.size()) return;
  const AnimatorState& st = controller_->states[size_t(state_)];
  if (!st.clip) return;
  const AnimationClip& clip = *st.clip;
  const float d = clip.duration();
  float t;
  if (!st.timeParameter.empty()) {
    const int i = controller_->FindParameter(StringToHash(st.timeParameter));
    const float v = i >= 0 ? values_[size_t(i)] : 0.0f;
    // With a range of -10 to 10 and a two-second clip, a value of 0 shows the pose at 1 s.
    // stateTime_ plays no part in this pose, but it still runs and still drives exit times.
    t = Mathf::InverseLerp(st.timeParameterMin, st.timeParameterMax, v) * d;
  } else if (clip.loop && d > 0) {
    // fmod keeps the sign of its first argument, so negative time from a negative speed is raised
    // to 0 first. In a two-second clip, 5.5 s shows 1.5 s.
    t = std::fmod(std::max(0.0f, stateTime_), d);
  } else {
    // A clip that does not loop holds its last pose once its time has run out.
    t = Mathf::Clamp(stateTime_, 0.0f, d);
  }
  for (TargetBinding& b : bindings_[size_t(state_)]) {
    Transform* tr = b.target.Get();
    if (!tr) continue;
    // Samples the track for one property, or returns the given fallback when that property has
    // none.
    auto value = [&](int prop, float current) {
      const int k = b.track[prop];
      return k >= 0 ? clip.tracks[size_t(k)].curve.Evaluate(t) : current;
    };
    if (b.track[0] >= 0 || b.track[1] >= 0 || b.track[2] >= 0) {
      // Axes without a track keep their present value, so other code can still move them.
      const Vector3 p = tr->localPosition();
      tr->SetLocalPosition({value(0, p.x), value(1, p.y), value(2, p.z)});
    }
    if (b.track[3] >= 0 || b.track[4] >= 0 || b.track[5] >= 0) {
      // Angles read back from a rotation can come out as a different but equivalent triple, and
      // mixing those with animated axes would make the object jump. The angles stored at binding
      // avoid that, but rotation set elsewhere on the other axes is overwritten.
      const Vector3 e = b.restEuler;
      tr->SetLocalRotation(Quaternion::Euler(value(3, e.x), value(4, e.y), value(5, e.z)));
    }
    if (b.track[6] >= 0 || b.track[7] >= 0 || b.track[8] >= 0) {
      const Vector3 s = tr->localScale();
      tr->SetLocalScale({value(6, s.x), value(7, s.y), value(8, s.z)});
    }
  }
}

}  // namespace engine
