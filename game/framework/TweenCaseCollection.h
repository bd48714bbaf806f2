// TweenCaseCollection: a group of tween cases that completes as one. Its completion
// callbacks run once, when the last of its cases completes; a killed case never
// completes, so a collection holding one never calls them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/BlockRecycler.h"
#include "engine/core/RecyclingAllocator.h"
#include "game/framework/CallbackList.h"
#include "game/framework/RefCounted.h"
#include "game/framework/TweenCase.h"

class TweenCaseCollection : public RefCounted {
 public:
  // A group is made for each burst of cases (a cloud of flying coins, say): it and its list
  // live in recycled blocks, so making one in play needs no heap.
  using CaseList = std::vector<TweenCaseRef, engine::RecyclingAllocator<TweenCaseRef>>;
  static void* operator new(std::size_t size) { return engine::BlockRecycler::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { engine::BlockRecycler::Free(block, size); }

  CaseList tweenCases;
  CallbackList onCompleteCallback;
  int completedTweensCount = 0;
  int tweensCount = 0;

  /// Adds a case: its completion counts towards the collection's.
  void AddTween(TweenCase* tweenCase);
  /// True when the collection is empty or every case has completed.
  bool IsComplete() const;
  /// Completes every case, in order.
  void Complete();
  /// Kills every case, in order.
  void Kill();
  /// Appends a callback run when every case has completed.
  TweenCaseCollection* OnComplete(std::function<void()> callback);
  const CaseList& TweenCases() const { return tweenCases; }

 private:
  void OnTweenCaseComplete();
};

using TweenCaseCollectionRef = Ref<TweenCaseCollection>;

/// `collection + tweenCase` adds the case and gives the collection back.
TweenCaseCollection* operator+(TweenCaseCollection& collection, TweenCase* tweenCase);
