/*
 * Each wait records on the coroutine's promise what it waits for and when it is due; the
 * scheduler's three passes scan one list of promises and resume those that are ready. A routine
 * that ends or is stopped is only flagged at first, and its frame stays in the list until Compact
 * destroys it. Nested routines are linked to their parent, which goes on as soon as they finish.
 * The frame loop must keep the time counters and pass flags current, because the due frames and
 * steps are worked out from them.
 */
#include "engine/core/Routine.h"
#include "engine/core/BlockRecycler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
std::coroutine_handle<RoutinePromise> HandleOf(RoutinePromise* p) {
  return std::coroutine_handle<RoutinePromise>::from_promise(*p);
}
// Requires a live runtime: the current pointer is used unchecked.
Runtime::TimeState& TimeNow() { return Runtime::Current()->timeState(); }
}  // namespace

// Rethrows to read the message, then returns normally, so the coroutine reaches its final suspend
// and Finish treats the error as an ordinary end, resuming a waiting parent too.
void RoutinePromise::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine - stopped by an uncaught error: ") + e.what());
  } catch (...) {
    Log::Error("Routine - stopped by an uncaught error");
  }
}

// --- waits ------------------------------------------------------------------------------

// A wait resumed by the frame pass, from the next frame on.
static void WaitFrames(RoutinePromise& p, RoutineWait kind, double wakeAt = 0) {
  p.wait = kind;
  p.wakeAt = wakeAt;
  // A wait begun in frame 10 is due in frame 11 at the earliest, even with zero seconds or a
  // predicate that is already true.
  p.readyFrame = TimeNow().frameCount + 1;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  // At time 2.0 a wait of 0.5 sets wakeAt to 2.5, and the first later frame pass with time at or
  // past 2.5 resumes it.
  WaitFrames(h.promise(), RoutineWait::Seconds, TimeNow().time + seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  WaitFrames(h.promise(), RoutineWait::RealSeconds, TimeNow().unscaledTime + seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  WaitFrames(h.promise(), RoutineWait::NextFrame);
}

// In step 7, a wait made before the routine pass is due in step 7. One made during that pass is
// due in step 8, since Frame sets fixedRoutinePassDone before calling the pass.
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  auto& t = TimeNow();
  h.promise().wait = RoutineWait::FixedStep;
  // Inside a fixed step whose routine pass is still ahead: that pass; otherwise the next step.
  h.promise().readyFixedStep =
      (t.inFixedStep && !t.fixedRoutinePassDone) ? t.fixedStepCount : t.fixedStepCount + 1;
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  auto& t = TimeNow();
  h.promise().wait = RoutineWait::EndOfFrame;
  h.promise().readyFrame = t.endOfFramePassDone ? t.frameCount + 1 : t.frameCount;
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  WaitFrames(h.promise(), RoutineWait::Until);
  h.promise().predicate = std::move(predicate);
}

void WaitWhile::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  WaitFrames(h.promise(), RoutineWait::While);
  h.promise().predicate = std::move(predicate);
}

bool WaitForRoutine::await_ready() const noexcept {
  return !Routines::IsRunning(routine);
}

// Sets no parentWaiting link, so the frame pass polls awaitedId, and stopping the waiter leaves
// the awaited routine running.
void WaitForRoutine::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  h.promise().wait = RoutineWait::Routine;
  h.promise().awaitedId = routine.id;
}

// Returning false lets the parent continue without suspending. Release hands the child's frame to
// the scheduler, which destroys it from then on.
bool Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
  Runtime* rt = Runtime::Current();
  if (!rt) return false;
  return rt->routines().StartNested(Release(), parent.promise());
}

// --- Routines facade ---------------------------------------------------------------------

RoutineHandle Routines::StartPersistent(Routine routine) {
  Runtime* rt = Runtime::Current();
  // On this early return the by-value routine destroys its coroutine without running it.
  if (!rt || !routine) return {};
  return rt->routines().Start(std::move(routine), nullptr);
}

void Routines::Stop(RoutineHandle& handle) {
  if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle.id);
  handle = {};
}

bool Routines::IsRunning(RoutineHandle handle) {
  Runtime* rt = Runtime::Current();
  return rt && handle.id != 0 && rt->routines().IsRunning(handle.id);
}

int Routines::Count() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->routines().Count() : 0;
}

// --- scheduler ----------------------------------------------------------------------------

void* RoutinePromise::operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
void RoutinePromise::operator delete(void* p, std::size_t size) noexcept { BlockRecycler::Free(p, size); }

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Register(RoutinePromise* p, Component* owner) {
  p->owner = owner;
  // Counting starts at 1, which keeps 0 free to mean an empty handle.
  p->handle = {++nextId_};
  all_.push_back(p);
  if (owner) owner->routines_.push_back(p);
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  auto h = routine.Release();
  RoutinePromise* p = &h.promise();
  Register(p, owner);
  RoutineHandle handle = p->handle;
  Resume(p);
  return handle;
}

bool RoutineScheduler::StartNested(std::coroutine_handle<RoutinePromise> child,
                                   RoutinePromise& parent) {
  if (!child) return false;
  RoutinePromise* c = &child.promise();
  Register(c, parent.owner);
  Resume(c);
  if (c->finished || c->stopped) return false;  // done already: the parent goes on
  // Linked only after the first run, so a child that ends at once finds no parent in Finish, and
  // the parent simply carries on without losing a frame.
  c->parentWaiting = &parent;
  parent.wait = RoutineWait::Routine;
  parent.awaitedId = c->handle.id;
  return true;
}

void RoutineScheduler::Resume(RoutinePromise* p) {
  auto h = HandleOf(p);
  // Cleared before resuming, because the body records its next wait during h.resume().
  p->wait = RoutineWait::None;
  p->predicate = nullptr;
  p->running = true;
  h.resume();
  p->running = false;
  if (h.done()) Finish(p);
}

// The parent resumes inside this call: if A awaits B and B awaits C, the end of C can run B and
// then A in one pass. The checks skip a parent that has ended or now waits for something else.
void RoutineScheduler::Finish(RoutinePromise* p) {
  if (p->finished) return;
  p->finished = true;
  DetachOwner(p);
  RoutinePromise* parent = std::exchange(p->parentWaiting, nullptr);
  if (parent && !parent->stopped && !parent->finished && !parent->running &&
      parent->wait == RoutineWait::Routine && parent->awaitedId == p->handle.id)
    Resume(parent);
}

void RoutineScheduler::DetachOwner(RoutinePromise* p) {
  if (!p->owner) return;
  auto& list = p->owner->routines_;
  auto it = std::find(list.begin(), list.end(), p);
  if (it != list.end()) list.erase(it);
  p->owner = nullptr;
}

// Only sets flags. A routine that stops itself runs on to its next suspension, and Compact
// destroys it later.
void RoutineScheduler::StopPromise(RoutinePromise* p) {
  if (p->finished || p->stopped) return;
  p->stopped = true;
  DetachOwner(p);
  // A nested routine this one is waiting on is part of it: stop that too.
  if (p->wait == RoutineWait::Routine)
    for (RoutinePromise* c : all_)
      if (c->parentWaiting == p) {
        // Cut first, so a child still running cannot reach the parent's frame from Finish after
        // Compact has destroyed it.
        c->parentWaiting = nullptr;
        StopPromise(c);
      }
}

void RoutineScheduler::Stop(uint64_t id) {
  if (id == 0) return;
  for (RoutinePromise* p : all_)
    if (p->handle.id == id) {
      StopPromise(p);
      return;
    }
}

// Ends because StopPromise takes each routine off the owner's list; the back is read afresh since
// nested routines may leave with it.
void RoutineScheduler::StopOwned(Component* owner) {
  while (!owner->routines_.empty()) StopPromise(owner->routines_.back());
}

void RoutineScheduler::StopAll() {
  for (RoutinePromise* p : all_) StopPromise(p);
  Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  for (const RoutinePromise* p : all_)
    if (p->handle.id == id) return !p->finished && !p->stopped;
  return false;
}

int RoutineScheduler::Count() const {
  int n = 0;
  for (const RoutinePromise* p : all_)
    if (!p->finished && !p->stopped) ++n;
  return n;
}

// Keeps the order: A, finished B, C becomes A, C. A running promise is kept even when stopped, as
// its code is still on the call stack.
void RoutineScheduler::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < all_.size(); ++i) {
    RoutinePromise* p = all_[i];
    if ((p->finished || p->stopped) && !p->running) {
      HandleOf(p).destroy();
    } else {
      all_[out++] = p;
    }
  }
  all_.resize(out);
}

void RoutineScheduler::ResumeFramePass() {
  auto& t = TimeNow();
  // Loops by index because a resumed routine may start others, and growing all_ would invalidate
  // iterators.
  for (size_t i = 0; i < all_.size(); ++i) {
    RoutinePromise* p = all_[i];
    if (p->finished || p->stopped || p->running) continue;
    bool go = false;
    switch (p->wait) {
      case RoutineWait::NextFrame:
        go = t.frameCount >= p->readyFrame;
        break;
      case RoutineWait::Seconds:
        go = t.frameCount >= p->readyFrame && t.time >= p->wakeAt;
        break;
      case RoutineWait::RealSeconds:
        go = t.frameCount >= p->readyFrame && t.unscaledTime >= p->wakeAt;
        break;
      case RoutineWait::Until:
        go = t.frameCount >= p->readyFrame && (!p->predicate || p->predicate());
        break;
      case RoutineWait::While:
        go = t.frameCount >= p->readyFrame && (!p->predicate || !p->predicate());
        break;
      case RoutineWait::Routine:
        // Also frees a parent whose nested child was stopped, since StopPromise does not resume
        // it. An id already compacted away counts as not running.
        go = !IsRunning(p->awaitedId);
        break;
      default:
        break;
    }
    if (go) Resume(p);
  }
  Compact();
}

void RoutineScheduler::ResumeFixedPass() {
  auto& t = TimeNow();
  for (size_t i = 0; i < all_.size(); ++i) {
    RoutinePromise* p = all_[i];
    if (p->finished || p->stopped || p->running) continue;
    if (p->wait == RoutineWait::FixedStep && t.fixedStepCount >= p->readyFixedStep) Resume(p);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFramePass() {
  auto& t = TimeNow();
  // Set before the loop, so a routine started during this pass that waits for the end of frame is
  // due next frame instead of being resumed again here.
  t.endOfFramePassDone = true;
  for (size_t i = 0; i < all_.size(); ++i) {
    RoutinePromise* p = all_[i];
    if (p->finished || p->stopped || p->running) continue;
    if (p->wait == RoutineWait::EndOfFrame && t.frameCount >= p->readyFrame) Resume(p);
  }
  Compact();
}

}  // namespace engine
