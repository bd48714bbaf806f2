#include "engine/core/Object.h"

namespace engine {

uint64_t Object::nextInstanceId_ = 0;

Object::~Object() {
  if (token_) {
    token_->target = nullptr;
    if (token_->refs == 0) delete token_;
  }
}

LifeToken* Object::AcquireToken() {
  if (!token_) token_ = new LifeToken{this, 0};
  return token_;
}

}  // namespace engine
