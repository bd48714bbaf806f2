// AudioSettings: the game's clips, handed to AudioController::Init. It holds the music
// list's record (Music), the named sound set that the ball, the run controller and the
// buttons read directly (Sounds) and the vibration lengths (Vibrations).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

class AudioSettings {
 public:
  /// The music list. Each clip field is one entry of the list, in the order of kFields; a
  /// field without a clip is an empty entry (a track still being composed fills it when it
  /// arrives through AudioController::AddMusic).
  struct Music {
    engine::AudioClipPtr gameMusic;

    using Field = engine::AudioClipPtr Music::*;
    /// The record's clip fields in declaration order.
    static constexpr Field kFields[] = {&Music::gameMusic};
  };

  /// The named sound set.
  struct Sounds {
    engine::AudioClipPtr buttonSound;       // button presses: store cells, settings buttons
    engine::AudioClipPtr defaultHitSound;   // the ball's landing when the skin has none
    engine::AudioClipPtr jumpPlatformSound, energyFieldSound, boosterSound, invisiblePlatformSound,
        powerUpPickUp, portalSound;         // ball and power-up events
    engine::AudioClipPtr gameOverSound;     // game over when the skin has none
    /// The run's feedback: the whoosh of a slam and the whistle of a fall.
    engine::AudioClipPtr slamSound, fallSound;
    /// The coin cloud: a shimmer when the coins appear and a tick as each one arrives.
    engine::AudioClipPtr coinAppearSound, coinCollectSound;
    /// The combo: a tier reached (played higher for the second tier), the top tier, a
    /// combo of a tier or more lost.
    engine::AudioClipPtr comboTierUpSound, comboUltraSound, comboLostSound;
  };

  /// Vibration lengths in milliseconds for callers that vibrate.
  struct Vibrations {
    int32_t shortVibration = 0;
    int32_t longVibration = 0;
  };

  Music music;
  Sounds sounds;
  Vibrations vibrations;

  const Music& GetMusic() const { return music; }
  const Sounds& GetSounds() const { return sounds; }
  const Vibrations& GetVibrations() const { return vibrations; }

  /// The music list as Init builds it: one entry per field of Music, in order.
  std::vector<engine::AudioClipPtr> MusicList() const;
};
