/*
 * Gathers input between frames and hands it over in one step: the Feed calls mostly add to pending
 * fields of the current Runtime's InputState, BeginFrame moves those into the frame fields, and
 * the getters answer from the frame fields until the next BeginFrame. The composition skips the
 * queue and shows at once. Without a current Runtime, feeding does nothing and the getters return
 * false, zero or empty. The Consume calls clear frame fields only, so held state and input already
 * queued for the next frame survive them.
 */
#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/InputState.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
InputState* State() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->input() : nullptr;
}
size_t K(Key k) { return static_cast<size_t>(k); }
}  // namespace

void InputState::BeginFrame() {
  // Swapping lets the two vectors trade buffers, so their reserved capacity is reused; `pending`
  // then holds the previous frame's events and must be cleared.
  events.swap(pending);
  pending.clear();
  downCount = upCount = 0;
  usedByUI = false;
  // A Down and an Up in one frame leave both counts at 1 and `held` false, so a quick tap still
  // registers as a press. Without events, `position` and `held` keep their last values.
  for (const PointerEvent& e : events) {
    position = e.position;
    if (e.phase == PointerPhase::Down) {
      ++downCount;
      held = true;
    } else if (e.phase == PointerPhase::Up) {
      ++upCount;
      held = false;
    }
  }
  for (size_t k = 0; k < keyDown.size(); ++k) {
    keyDown[k] = pendingKeyDowns[k] > 0;
    keyDownCount[k] = pendingKeyDowns[k];
    if (pendingKeyDowns[k] > 0) keyHeld[k] = true;
    // With a release queued, the counts decide: 1 down and 1 up leaves the key not held, 2 downs
    // and 1 up leaves it held.
    if (pendingKeyUps[k] > 0) keyHeld[k] = pendingKeyDowns[k] > pendingKeyUps[k];
    pendingKeyDowns[k] = pendingKeyUps[k] = 0;
  }
  scroll = pendingScroll;
  pendingScroll = 0;
  text.swap(pendingText);
  pendingText.clear();
  textWanted = textWantedNow;
  textWantedNow = false;
}

bool Input::GetPointerDown() { return PointerDownCount() > 0; }

int Input::PointerDownCount() {
  InputState* s = State();
  if (!s) return 0;
  // Space adds at most one press a frame, however often it repeated.
  return s->downCount + (s->keyDown[K(Key::Space)] ? 1 : 0);
}

bool Input::GetPointerUp() {
  InputState* s = State();
  return s && s->upCount > 0;
}

bool Input::GetPointer() {
  InputState* s = State();
  return s && (s->held || s->keyHeld[K(Key::Space)]);
}

Vector2 Input::pointerPosition() {
  InputState* s = State();
  return s ? s->position : Vector2{};
}

const std::vector<PointerEvent>& Input::pointerEvents() {
  static const std::vector<PointerEvent> kNone;
  InputState* s = State();
  return s ? s->events : kNone;
}

float Input::scrollDelta() {
  InputState* s = State();
  return s ? s->scroll : 0.0f;
}

bool Input::GetBackKeyDown() { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

bool Input::GetKeyDown(Key key) {
  InputState* s = State();
  return s && key < Key::Count && s->keyDown[K(key)];
}

int Input::KeyDownCount(Key key) {
  InputState* s = State();
  return s && key < Key::Count ? s->keyDownCount[K(key)] : 0;
}

// The view points into the frame's own buffer, so it holds only until the next BeginFrame or
// ConsumeKeys.
std::string_view Input::textInput() {
  InputState* s = State();
  return s ? std::string_view(s->text) : std::string_view();
}

std::string_view Input::compositionText() {
  InputState* s = State();
  return s ? std::string_view(s->composition) : std::string_view();
}

void Input::RequestTextInput() {
  if (InputState* s = State()) {
    // This flag carries the request into the next frame through BeginFrame; `textWanted` makes it
    // count in the current one.
    s->textWantedNow = true;
    s->textWanted = true;
  }
}

bool Input::textInputWanted() {
  InputState* s = State();
  return s && (s->textWanted || s->textWantedNow);
}

bool Input::GetKey(Key key) {
  InputState* s = State();
  return s && key < Key::Count && s->keyHeld[K(key)];
}

void Input::FeedPointerDown(Vector2 p) {
  if (InputState* s = State()) s->pending.push_back({PointerPhase::Down, p});
}
void Input::FeedPointerMove(Vector2 p) {
  if (InputState* s = State()) s->pending.push_back({PointerPhase::Move, p});
}
void Input::FeedPointerUp(Vector2 p) {
  if (InputState* s = State()) s->pending.push_back({PointerPhase::Up, p});
}
void Input::FeedTap(Vector2 p) {
  FeedPointerDown(p);
  FeedPointerUp(p);
}
void Input::FeedKeyDown(Key key) {
  if (InputState* s = State(); s && key < Key::Count) ++s->pendingKeyDowns[K(key)];
}
void Input::FeedKeyUp(Key key) {
  if (InputState* s = State(); s && key < Key::Count) ++s->pendingKeyUps[K(key)];
}
void Input::FeedScroll(float delta) {
  if (InputState* s = State()) s->pendingScroll += delta;
}
void Input::FeedText(std::string_view utf8) {
  InputState* s = State();
  if (!s) return;
  // The inner min keeps the unsigned subtraction from wrapping; with 250 bytes queued, 6 more fit.
  const size_t room = kMaxFrameText - std::min(kMaxFrameText, s->pendingText.size());
  s->pendingText.append(utf8.substr(0, std::min(room, utf8.size())));
}
void Input::FeedComposition(std::string_view utf8) {
  if (InputState* s = State()) s->composition.assign(utf8.substr(0, std::min<size_t>(utf8.size(), 64)));
}
void Input::MarkPointerUsedByUI() {
  if (InputState* s = State()) s->usedByUI = true;
}
bool Input::pointerUsedByUI() {
  InputState* s = State();
  return s && s->usedByUI;
}

// Clearing `keyDown` also removes a Space press from GetPointerDown; GetKey still reports held
// keys.
void Input::ConsumeKeys() {
  if (InputState* s = State()) {
    s->keyDown.fill(false);
    s->keyDownCount.fill(0);
    s->text.clear();
  }
}
void Input::ConsumePointer() {
  InputState* s = State();
  if (!s) return;
  s->events.clear();
  s->downCount = s->upCount = 0;
  s->scroll = 0;
  s->usedByUI = true;
}

}  // namespace engine
