// Routines: timed sequences written as C++20 coroutines.
//
//   Routine Door::OpenSlowly() {
//     co_await WaitForSeconds(0.5f);         // scaled time
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready; });
//     co_await Blink(3);                       // runs another routine and waits for it
//   }
//   RoutineHandle h = door->StartRoutine(door->OpenSlowly());
//
// A started routine runs at once up to its first wait. Every wait suspends for at least
// one frame (fixed-step waits: until the end of the next fixed step that has not yet
// reached its routine pass). Routines owned by a component stop when the component is
// destroyed or its object deactivated; persistent routines (Routines::StartPersistent)
// stop only when the runtime shuts down. Stopping destroys the coroutine frame at the next
// safe point, so locals are released and the routine never resumes.
//
// The frame of a coroutine is allocated when it is created; waiting and resuming
// allocate nothing, except that a predicate wait stores its callable (std::function).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutinePromise;

enum class RoutineWait : uint8_t {
  None,
  NextFrame,
  Seconds,      // scaled game time
  RealSeconds,  // unscaled real time
  FixedStep,
  EndOfFrame,
  Until,        // until the predicate is true
  While,        // while the predicate is true
  Routine,      // until another routine finishes
};

/// Identifies a started routine; empty when default-built or when the start failed.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// The object a routine function returns. Owning until started; a routine that is never
/// started is destroyed with this object without running.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;
  Routine() = default;
  explicit Routine(std::coroutine_handle<RoutinePromise> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(h_); }
  std::coroutine_handle<RoutinePromise> Release() { return std::exchange(h_, {}); }

  /// co_await on a Routine starts it with the same owner and waits until it finishes.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<RoutinePromise> h_;
};

struct RoutinePromise {
  // --- scheduler state ---------------------------------------------------------------
  Component* owner = nullptr;       // null for persistent routines
  RoutineHandle handle;
  RoutineWait wait = RoutineWait::None;
  double wakeAt = 0;                // Seconds / RealSeconds
  uint64_t readyFrame = 0;          // frame waits resume in frames >= this
  uint64_t readyFixedStep = 0;      // fixed waits resume at the end of steps >= this
  std::function<bool()> predicate;  // Until / While
  uint64_t awaitedId = 0;           // Routine
  RoutinePromise* parentWaiting = nullptr;  // a nested parent to resume when this ends
  bool running = false;
  bool stopped = false;
  bool finished = false;

  // A routine's frame is made at each start (one per landing for some): its memory is
  // recycled instead of coming from the heap each time.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  Routine get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
};

// --- waits ------------------------------------------------------------------------------

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

/// Waits the given seconds of scaled game time (stops while time scale is 0).
struct WaitForSeconds : WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
};

/// Waits the given seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
};

/// Waits for the next frame's routine pass (after Update).
struct NextFrame : WaitBase {
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
};

/// Waits for the end of the next fixed step (after its physics and contact calls).
struct WaitForFixedUpdate : WaitBase {
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
};

/// Waits for the end of the frame, after rendering.
struct WaitForEndOfFrame : WaitBase {
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
};

/// Waits until the predicate returns true; it is checked once per frame after Update.
struct WaitUntil : WaitBase {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
};

/// Waits while the predicate returns true; it is checked once per frame after Update.
struct WaitWhile : WaitBase {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
};

/// Waits until the routine with this handle has finished or was stopped.
struct WaitForRoutine {
  explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
  RoutineHandle routine;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

/// Routines that are not owned by a component.
class Routines {
 public:
  /// Starts a routine that runs until it ends, is stopped, or the runtime shuts down.
  static RoutineHandle StartPersistent(Routine routine);
  /// Stops any routine by handle and clears the handle. Unknown handles are ignored.
  static void Stop(RoutineHandle& handle);
  /// Whether the routine is still running (started, not finished, not stopped).
  static bool IsRunning(RoutineHandle handle);
  /// Routines currently scheduled (for tests and diagnostics).
  static int Count();
};

}  // namespace engine
