// Translation of SDL events into Input. Touch events count as taps; SDL's synthetic mouse
// events for touches (SDL_TOUCH_MOUSEID) are dropped so one tap is counted once.
#pragma once

union SDL_Event;

namespace engine {

/// Feeds one SDL event into Input. Positions are scaled to pixels of a drawable of the
/// given size (touch coordinates arrive normalised to 0..1).
void TranslateSdlEvent(const SDL_Event& event, int drawableWidth, int drawableHeight);

}  // namespace engine
