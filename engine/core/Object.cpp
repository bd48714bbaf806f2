/*
 * Draws objects and their life tokens from BlockRecycler, and clears the token's target when an
 * object dies so that the handles left over read as empty.
 */
#include "engine/core/Object.h"

#include "engine/core/BlockRecycler.h"

namespace engine {

uint64_t Object::nextInstanceId_ = 0;

void* LifeToken::operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
void LifeToken::operator delete(void* p, std::size_t size) noexcept { BlockRecycler::Free(p, size); }
void* Object::operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { BlockRecycler::Free(p, size); }

Object::~Object() {
  if (token_) {
    token_->target = nullptr;
    // Otherwise the last handle to let go finds the null target and deletes it.
    if (token_->refs == 0) delete token_;
  }
}

LifeToken* Object::AcquireToken() {
  if (!token_) token_ = new LifeToken{this, 0};
  return token_;
}

}  // namespace engine
