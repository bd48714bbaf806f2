// Animator, headless: triggers play a one-shot clip and return, a float picks a pose,
// tracks reach children by path and leave unanimated properties alone.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"

using namespace engine;

namespace {

// Idle (scale 1) -> "onHit" -> Hit (a 0.2 s squash on the child "gfx") -> back to Idle;
// Stretch shows a pose picked by "velocity" in [-10, 10].
std::shared_ptr<AnimatorController> BallController() {
  // Idle holds the scale at 1, which brings the child back to its normal height after a hit.
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "Idle";
  idle->loop = true;
  idle->Add("gfx", AnimatedProperty::ScaleY, AnimationCurve::Constant(1));
  auto hit = std::make_shared<AnimationClip>();
  hit->name = "Hit";
  // The lowest point is at 0.1 s and the clip ends at 0.2 s; the frame counts in the tests are
  // chosen to match.
  hit->Add("gfx", AnimatedProperty::ScaleY, AnimationCurve::Polyline({{0, 1}, {0.1f, 0.5f}, {0.2f, 1}}));
  hit->Add("gfx", AnimatedProperty::PositionY, AnimationCurve::Polyline({{0, 0}, {0.1f, -0.2f}, {0.2f, 0}}));
  auto stretch = std::make_shared<AnimationClip>();
  stretch->name = "Stretch";
  // Runs over one second, but the parameter and not the clock picks the time. Time 0.5 gives scale
  // 1.0 and rotation 0.
  stretch->Add("gfx", AnimatedProperty::ScaleY, AnimationCurve::Linear(0, 0.8f, 1, 1.2f));
  stretch->Add("gfx", AnimatedProperty::RotationZ, AnimationCurve::Linear(0, -30, 1, 30));

  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("onHit", AnimatorParameterType::Trigger);
  c->AddParameter("velocity", AnimatorParameterType::Float);
  c->AddParameter("flying", AnimatorParameterType::Bool);
  const int sIdle = c->AddState("Idle", idle);
  const int sHit = c->AddState("Hit", hit);
  AnimatorState st;
  st.name = "Stretch";
  st.clip = stretch;
  st.timeParameter = "velocity";
  // The range maps onto the clip from start to end: -10 is time 0, 0 is the middle and 10 is the
  // end.
  st.timeParameterMin = -10;
  st.timeParameterMax = 10;
  const int sStretch = c->AddState(st);
  // From any state, so a hit can interrupt whichever pose is playing.
  c->AddTransition(AnimatorTransition::kAnyState, sHit, {{"onHit"}});
  // No condition: this one waits for the clip to play through once and then returns by itself.
  c->AddTransition(sHit, sIdle, {}, true, 1.0f);
  c->AddTransition(sIdle, sStretch, {{"flying", AnimatorConditionMode::If}});
  c->AddTransition(sStretch, sIdle, {{"flying", AnimatorConditionMode::IfNot}});
  return c;
}

struct AnimatorTest : ::testing::Test {
  AnimatorTest() {
    BuildScope build;
    root = GameObject::Create("ball");
    gfx = GameObject::Create("gfx", root->transform())->transform();
    // An x that isn't zero shows whether animating only the y position leaves x alone.
    gfx->SetLocalPosition({0.5f, 0, 0});
    anim = root->AddComponent<Animator>();
    anim->SetController(BallController());
  }
  // A member, so it already exists when the constructor body creates the objects.
  Runtime rt;  // 1/60 s frames
  GameObject* root = nullptr;
  Transform* gfx = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysTheOneShotClipThenReturnsToTheDefaultState) {
  rt.RunFrames(2);
  EXPECT_TRUE(anim->IsInState("Idle"));
  anim->SetTrigger("onHit");
  rt.RunFrames(6);  // 0.1 s into the hit: the squash is at its deepest
  EXPECT_TRUE(anim->IsInState("Hit"));
  EXPECT_NEAR(gfx->localScale().y, 0.5f, 0.03f);
  EXPECT_NEAR(gfx->localPosition().y, -0.2f, 0.02f);
  EXPECT_NEAR(gfx->localPosition().x, 0.5f, 1e-6);  // not animated: untouched
  // 14 frames since the trigger are about 0.23 s, past the clip's 0.2 s, so the return to Idle has
  // happened.
  rt.RunFrames(8);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_NEAR(gfx->localScale().y, 1.0f, 1e-5);
  // The trigger was used up: no second hit.
  rt.RunFrames(3);
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, AFloatParameterPicksThePoseOfATimeDrivenState) {
  anim->SetBool("flying", true);
  struct Case {
    float velocity, scaleY, rotZ;
  } cases[] = {{-10, 0.8f, 330}, {0, 1.0f, 0}, {10, 1.2f, 30}, {25, 1.2f, 30}};
  for (const Case& c : cases) {
    anim->SetFloat("velocity", c.velocity);
    rt.Frame();
    EXPECT_TRUE(anim->IsInState("Stretch"));
    EXPECT_NEAR(gfx->localScale().y, c.scaleY, 1e-4) << c.velocity;
    // Both sides are brought into one turn, so -30 and 330 would compare as equal.
    EXPECT_NEAR(std::fmod(gfx->localEulerAngles().z + 360.0f, 360.0f), std::fmod(c.rotZ, 360.0f), 0.05f)
        << c.velocity;
  }
  anim->SetBool("flying", false);
  rt.Frame();
  EXPECT_TRUE(anim->IsInState("Idle"));
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredAndParametersReadBack) {
  anim->SetFloat("velocity", 3.5f);
  EXPECT_FLOAT_EQ(anim->GetFloat("velocity"), 3.5f);
  // The hash of a name reaches the same parameter as the name itself.
  EXPECT_FLOAT_EQ(anim->GetFloat(Animator::StringToHash("velocity")), 3.5f);
  anim->SetFloat("nope", 1);       // no such parameter
  anim->SetTrigger("velocity");    // wrong type: ignored
  EXPECT_FALSE(anim->HasParameter("nope"));
  // Asking for a state that doesn't exist leaves the current one playing.
  anim->Play("Missing");
  rt.Frame();
  EXPECT_TRUE(anim->IsInState("Idle"));
}

// An inactive object doesn't advance its animation, so the trigger stays set until it is reset or
// the object runs again.
TEST_F(AnimatorTest, TriggerSetWhileInactiveWaitsAndResetTriggerCancelsIt) {
  root->SetActive(false);
  anim->SetTrigger("onHit");
  rt.RunFrames(3);
  EXPECT_TRUE(anim->IsInState("Idle"));
  // Without this the waiting trigger would start a hit as soon as the object is active.
  anim->ResetTrigger("onHit");
  root->SetActive(true);
  rt.RunFrames(2);
  EXPECT_TRUE(anim->IsInState("Idle"));
  // The same trigger works again after a reset, so the reset clears only the pending request.
  anim->SetTrigger("onHit");
  rt.Frame();
  EXPECT_TRUE(anim->IsInState("Hit"));
}

}  // namespace
