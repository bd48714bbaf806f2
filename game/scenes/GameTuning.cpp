#include "game/scenes/GameTuning.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

namespace {

// Limits. Box2D asserts on non-finite or huge radii and damping, and a force or gravity
// beyond these throws the ball out of any level the generator makes.
constexpr double kMaxGravity = 200;      // about 20 times the shipped pull
constexpr double kMaxForce = 200;        // per component, units per second
constexpr double kMinRadius = 0.05, kMaxRadius = 5;
constexpr double kMaxDrag = 100;
constexpr double kMaxFriction = 10;
constexpr double kMaxJumpDelay = 10;     // seconds
constexpr long long kMaxReviveDistance = 1000000;
constexpr double kMaxReviveWait = 60;   // seconds: an offer longer than a minute only stalls the page

// The "value" of an entry, or null when the entry is absent.
const nlohmann::json* Entry(const nlohmann::json& asset, const char* key, engine::JsonReader& r) {
  auto it = asset.find(key);
  if (it == asset.end() || r.failed()) return nullptr;
  r.Push(key);
  const nlohmann::json* value = nullptr;
  if (r.IsObject(*it, "a tuning entry")) {
    auto v = it->find("value");
    if (v == it->end()) r.Fail("a tuning entry needs a \"value\"");
    else value = &*v;
  }
  r.Pop();
  return value;
}

void Number(const nlohmann::json& asset, const char* key, float& out, double lo, double hi, engine::JsonReader& r) {
  if (const nlohmann::json* v = Entry(asset, key, r)) {
    r.Push(key);
    r.Push("value");
    r.FloatValue(*v, out, lo, hi);
    r.Pop();
    r.Pop();
  }
}

void Pair(const nlohmann::json& asset, const char* key, engine::Vector2& out, double lo, double hi,
          engine::JsonReader& r) {
  auto it = asset.find(key);
  if (it == asset.end() || !Entry(asset, key, r)) return;
  float xy[2] = {out.x, out.y};
  r.Push(key);
  r.Floats(*it, "value", xy, 2, lo, hi);
  r.Pop();
  out = {xy[0], xy[1]};
}

}  // namespace

bool GameTuning::FromJson(const nlohmann::json& asset, GameTuning& out, engine::JsonReader& r) {
  if (!r.IsObject(asset, "the tuning")) return false;
  GameTuning t = out;
  Number(asset, "gravity", t.gravity, -kMaxGravity, kMaxGravity, r);
  Pair(asset, "platformHitForce", t.platformHitForce, -kMaxForce, kMaxForce, r);
  Pair(asset, "jumpPlatfromForce", t.jumpPlatfromForce, -kMaxForce, kMaxForce, r);
  Number(asset, "tapForceY", t.tapForceY, 0, kMaxForce, r);
  Number(asset, "minJumpDelay", t.minJumpDelay, 0, kMaxJumpDelay, r);
  Number(asset, "ballRadius", t.ballRadius, kMinRadius, kMaxRadius, r);
  Number(asset, "ballLinearDrag", t.ballLinearDrag, 0, kMaxDrag, r);
  Number(asset, "ballAngularDrag", t.ballAngularDrag, 0, kMaxDrag, r);
  Number(asset, "ballFriction", t.ballFriction, 0, kMaxFriction, r);
  Number(asset, "ballBounciness", t.ballBounciness, 0, 1, r);
  Number(asset, "reviveWaitTime", t.reviveWaitTime, 0, kMaxReviveWait, r);
  if (const nlohmann::json* v = Entry(asset, "minDistanceForRevive", r)) {
    r.Push("minDistanceForRevive");
    r.Push("value");
    r.IntValue(*v, t.minDistanceForRevive, 0, kMaxReviveDistance);
    r.Pop();
    r.Pop();
  }
  if (r.failed()) return false;
  out = t;
  return true;
}
