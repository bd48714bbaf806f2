// Translation of SDL events into Input. Touch events count as taps; SDL's synthetic mouse
// events for touches (SDL_TOUCH_MOUSEID) are dropped so one tap is counted once. Typed
// text and the input method's composition go to Input's text.
#pragma once

union SDL_Event;

namespace engine {

/// Feeds one SDL event into Input. Positions are scaled to pixels of a drawable of the
/// given size (touch coordinates arrive normalised to 0..1).
void TranslateSdlEvent(const SDL_Event& event, int drawableWidth, int drawableHeight);

/// Starts SDL's text input (a phone's on-screen keyboard, the desktop's input method)
/// while some widget asks for typed text, and stops it when none does. SDL starts text
/// input with its video layer, so the first call with nothing focused stops it.
void SyncSdlTextInput();

}  // namespace engine
