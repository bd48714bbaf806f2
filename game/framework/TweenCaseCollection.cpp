// TweenCaseCollection: counting completions of a group of cases.
#include "game/framework/TweenCaseCollection.h"

#include "engine/core/RecycledCallable.h"

void TweenCaseCollection::AddTween(TweenCase* tweenCase) {
  if (!tweenCase) return;
  // The handler keeps the collection alive while the case can still complete; the engine
  // drops a case's callbacks when the case leaves its list, which releases it again. The
  // counted reference makes the handler too big to sit inside the callback, so its copy
  // goes to a recycled block.
  Ref<TweenCaseCollection> self(this);
  tweenCase->OnComplete(engine::Recycled([self] { self->OnTweenCaseComplete(); }));
  tweenCases.emplace_back(tweenCase);
  ++tweensCount;
}

void TweenCaseCollection::OnTweenCaseComplete() {
  ++completedTweensCount;
  if (completedTweensCount == tweensCount) onCompleteCallback.InvokeAll();
}

bool TweenCaseCollection::IsComplete() const {
  if (tweensCount < 1) return true;
  for (const auto& c : tweenCases)
    if (!c->isCompleted) return false;
  return true;
}

void TweenCaseCollection::Complete() {
  for (size_t i = 0; i < tweenCases.size(); ++i) tweenCases[i]->Complete();
}

void TweenCaseCollection::Kill() {
  for (size_t i = 0; i < tweenCases.size(); ++i) tweenCases[i]->Kill();
}

TweenCaseCollection* TweenCaseCollection::OnComplete(std::function<void()> callback) {
  onCompleteCallback.Add(std::move(callback));
  return this;
}

TweenCaseCollection* operator+(TweenCaseCollection& collection, TweenCase* tweenCase) {
  collection.AddTween(tweenCase);
  return &collection;
}
