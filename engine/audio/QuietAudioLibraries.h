// QuietAudioLibraries: keeps the sound libraries' own console messages off the terminal.
//
// With no sound card, ALSA prints a dozen "ALSA lib ... cannot find card '0'" lines and
// OpenAL Soft an "AL lib: (EE)" line for a failure the game already handles and reports
// in its own log ("[Audio] no audio device could be opened: audio is silent").
#pragma once

namespace engine {

/// Installs a no-op ALSA error handler and, unless the user set ALSOFT_LOGLEVEL, turns
/// OpenAL Soft's log off for this process. Call before the first OpenAL call; idempotent.
void QuietAudioLibraries();

}  // namespace engine
