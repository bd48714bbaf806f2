// Input: the primary pointer (mouse button, touch, Space key), the back key, the
// keyboard and the text typed, as seen by the current frame.
//
// Events are queued as they arrive (from SDL or from tests) and become this frame's state
// when the runtime reaches its input step. Each physical tap counts once: SDL's synthetic
// mouse events for touches are dropped by the SDL translation (SdlInput.h).
//
// Text: what the keyboard (or the phone's on-screen keyboard, or an input method) typed
// this frame arrives as UTF-8 text, apart from the keys; an input method's unfinished
// composition is kept until it changes. Text arrives only while some widget asks for it
// (RequestTextInput), which is also what shows a phone's on-screen keyboard.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PointerPhase : uint8_t { Down, Move, Up };

/// One pointer event of this frame, in window pixels with y down from the top edge.
struct PointerEvent {
  PointerPhase phase;
  Vector2 position;
};

/// Keys the game and its pages use.
enum class Key : uint8_t {
  Space,
  Enter,
  Escape,
  Back,  // the Android back key
  F11,
  Up,
  Down,
  Left,
  Right,
  Tab,
  Backspace,
  Delete,
  Home,
  End,
  Shift,  // either shift key
  Count
};

class Input {
 public:
  /// True when the primary pointer went down this frame (mouse, touch or Space).
  static bool GetPointerDown();
  /// How many times it went down this frame (more than one only for very fast taps).
  static int PointerDownCount();
  static bool GetPointerUp();
  /// True while the primary pointer is held.
  static bool GetPointer();
  /// Last known pointer position in window pixels (y down).
  static Vector2 pointerPosition();
  /// Pointer events of this frame in arrival order.
  static const std::vector<PointerEvent>& pointerEvents();
  /// Wheel movement this frame (positive: away from the user).
  static float scrollDelta();

  /// True when Escape or the Android back key went down this frame.
  static bool GetBackKeyDown();
  static bool GetKeyDown(Key key);
  /// How many times the key went down this frame, held-key repeats included for the
  /// editing keys (Backspace, Delete, the arrows, Home, End).
  static int KeyDownCount(Key key);
  static bool GetKey(Key key);

  /// UTF-8 text typed this frame, as it came (a widget checks it before keeping any).
  static std::string_view textInput();
  /// The input method's composition in progress (empty when none).
  static std::string_view compositionText();
  /// Asks for typed text this frame and the next (a focused text field calls it every
  /// frame); the platform's text input stops once no widget asked for a frame.
  static void RequestTextInput();
  /// Whether some widget asked for text last frame (the platform layer follows it).
  static bool textInputWanted();

  // --- feeding (SDL translation and tests) --------------------------------------------
  static void FeedPointerDown(Vector2 position);
  static void FeedPointerMove(Vector2 position);
  static void FeedPointerUp(Vector2 position);
  /// A complete tap (down and up) at the position, as a test would tap the screen.
  static void FeedTap(Vector2 position = {0, 0});
  static void FeedKeyDown(Key key);
  static void FeedKeyUp(Key key);
  static void FeedScroll(float delta);
  /// Text typed (UTF-8). A frame keeps at most kMaxFrameText bytes; the rest is dropped.
  static void FeedText(std::string_view utf8);
  /// The input method's composition replaced (empty: it ended).
  static void FeedComposition(std::string_view utf8);
  static constexpr size_t kMaxFrameText = 256;
  /// Marks that this frame's pointer down was used by a UI widget, so game code that asks
  /// GetPointerDown with UI filtering can ignore it.
  static void MarkPointerUsedByUI();
  static bool pointerUsedByUI();

  // --- taking input (an overlay that owns the screen, such as a full-screen ad) --------
  /// Clears this frame's key presses and typed text, so nothing after the caller sees them.
  static void ConsumeKeys();
  /// Clears this frame's pointer presses, releases and wheel (after the UI has routed
  /// them) and marks the frame's pointer as used by the UI.
  static void ConsumePointer();
};

}  // namespace engine
