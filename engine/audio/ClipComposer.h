// ClipComposer: makes audio clips on worker threads, so a long synthesised clip (a music
// track takes a few hundred milliseconds) is composed off the frame loop and never holds
// up start-up or a frame.
//
// Each Compose call starts one worker thread that runs the recipe and, when it is done,
// sets a completion flag. Once per frame, in FramePhase::Input, the main thread polls the
// flags; for each finished job it joins the worker and hands the clip to the job's `done`
// call, on the main thread. The recipe shares nothing with the game: it gets its inputs
// by value and a cancel flag, and the clip, immutable once made, is the only thing that
// crosses back (through the flag's release/acquire order).
//
// When the runtime ends with jobs still running, the composer raises their cancel flags
// and waits for them; their `done` calls never run. A recipe that polls the flag stops
// early. Where no thread can be started the recipe runs at once on the caller's thread
// and the clip is handed over at the next poll, as usual.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"

namespace engine {

class ClipComposer : public RuntimeService {
 public:
  /// Makes the clip; runs on a worker thread. Should give up (return null) soon after
  /// `cancelled` reads true.
  using Recipe = std::function<AudioClipPtr(const std::atomic<bool>& cancelled)>;
  /// Takes the finished clip (null when the recipe gave none); runs on the main thread.
  using Done = std::function<void(AudioClipPtr)>;

  ClipComposer();
  ~ClipComposer() override;

  /// The composer of the current runtime (made on first use), or null without a runtime.
  static ClipComposer* Current();

  /// Starts making a clip on a worker thread; `done` gets it at the first poll after it
  /// is finished.
  void Compose(Recipe recipe, Done done);
  /// Hands every finished clip to its `done` (the frame hook calls this once per frame).
  void Poll();
  /// Waits for every job and hands its clip over now (tests, tools).
  void FinishAll();
  /// Jobs whose clip has not been handed over yet.
  int pending() const { return int(jobs_.size()); }

 private:
  struct Job {
    std::thread worker;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    AudioClipPtr clip;  // written by the worker before `finished`, read after it
    Recipe recipe;
    Done done;
  };
  static void Run(Job& job);
  std::vector<std::unique_ptr<Job>> jobs_;
  int hook_ = 0;
};

}  // namespace engine
