// TweenCaseCollection: a group of tween cases that completes as one. Its completion
// callbacks run once, when the last of its cases completes; a killed case never
// completes, so a collection holding one never calls them.
#pragma once

#include <functional>
#include <vector>

#include "game/framework/CallbackList.h"
#include "game/framework/RefCounted.h"
#include "game/framework/TweenCase.h"

class TweenCaseCollection : public RefCounted {
 public:
  std::vector<TweenCaseRef> tweenCases;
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
  const std::vector<TweenCaseRef>& TweenCases() const { return tweenCases; }

 private:
  void OnTweenCaseComplete();
};

using TweenCaseCollectionRef = Ref<TweenCaseCollection>;

/// `collection + tweenCase` adds the case and gives the collection back.
TweenCaseCollection* operator+(TweenCaseCollection& collection, TweenCase* tweenCase);
