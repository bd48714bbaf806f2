/*
 * Turns SDL events into Input's feed calls and keeps SDL's text input in step with what Input
 * wants. Mouse and finger positions both end up in drawable pixels, but by different scaling: the
 * mouse goes through the window's size, a finger is multiplied straight by the drawable's. Events
 * with no case here, and keys that MapKey doesn't know, are dropped.
 */
#include "engine/core/SdlInput.h"

#include <SDL.h>

#include "engine/core/Input.h"

namespace engine {

namespace {

// Window coordinates to drawable pixels (they differ on high-DPI screens).
Vector2 ToDrawable(Uint32 windowId, int x, int y, int dw, int dh) {
  // If the window is gone, the sizes stay 0 and the position passes through unscaled, which also
  // avoids dividing by zero.
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  int ww = 0, wh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {float(x), float(y)};
  // With an 800-wide window and a 1600-wide drawable, x = 100 becomes 200.
  return {x * float(dw) / float(ww), y * float(dh) / float(wh)};
}

// Leaves out unset when it returns false, so callers must test the result before reading the key.
bool MapKey(SDL_Keycode sym, Key& out) {
  switch (sym) {
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Enter; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_AC_BACK: out = Key::Back; return true;
    case SDLK_F11: out = Key::F11; return true;
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_TAB: out = Key::Tab; return true;
    case SDLK_BACKSPACE: out = Key::Backspace; return true;
    case SDLK_DELETE: out = Key::Delete; return true;
    case SDLK_HOME: out = Key::Home; return true;
    case SDLK_END: out = Key::End; return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: out = Key::Shift; return true;
    default: return false;
  }
}

// Keys a held press repeats while editing text; every other key counts once per press.
bool Repeats(Key k) {
  return k == Key::Backspace || k == Key::Delete || k == Key::Left || k == Key::Right || k == Key::Home ||
         k == Key::End;
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e, int dw, int dh) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as synthetic mouse events: count each tap once.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::FeedPointerDown(ToDrawable(e.button.windowID, e.button.x, e.button.y, dw, dh));
      else
        Input::FeedPointerUp(ToDrawable(e.button.windowID, e.button.x, e.button.y, dw, dh));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Input::FeedPointerMove(ToDrawable(e.motion.windowID, e.motion.x, e.motion.y, dw, dh));
      return;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // preciseY holds fractions of a step from smooth wheels and touchpads; the whole-step y is
      // used when it is 0.
      Input::FeedScroll(e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y));
      return;
    case SDL_FINGERDOWN:
      Input::FeedPointerDown({e.tfinger.x * dw, e.tfinger.y * dh});
      return;
    case SDL_FINGERMOTION:
      Input::FeedPointerMove({e.tfinger.x * dw, e.tfinger.y * dh});
      return;
    case SDL_FINGERUP:
      Input::FeedPointerUp({e.tfinger.x * dw, e.tfinger.y * dh});
      return;
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      return;
    case SDL_TEXTEDITING:
      Input::FeedComposition(e.edit.text);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k;
      if (!MapKey(e.key.keysym.sym, k)) return;
      // Holding Backspace feeds a key down for each repeat, while holding Space feeds only the
      // first.
      if (e.key.repeat && !(e.type == SDL_KEYDOWN && Repeats(k))) return;
      if (e.type == SDL_KEYDOWN) Input::FeedKeyDown(k);
      else Input::FeedKeyUp(k);
      return;
    }
    default:
      return;
  }
}

void SyncSdlTextInput() {
  const bool want = Input::textInputWanted();
  // Compares with SDL's own state rather than a remembered flag, so repeated calls start or stop
  // text input only on a change.
  if (want == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (want) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
    // Clears any half-composed text, which would otherwise stay in Input after text input has
    // stopped.
    Input::FeedComposition({});
  }
}

}  // namespace engine
