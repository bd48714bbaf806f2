/*
 * Keeps the live GL context's id and ES flag; ids count up from 1, so a new context never matches
 * an older one's id.
 */
#include "engine/render/GlContext.h"

namespace engine {

namespace {
uint64_t gCurrent = 0;
uint64_t gNext = 0;
bool gGles = false;
}  // namespace

uint64_t GlContext::current() { return gCurrent; }
bool GlContext::isGLES() { return gGles; }

uint64_t GlContext::Begin(bool gles) {
  gCurrent = ++gNext;
  gGles = gles;
  return gCurrent;
}

void GlContext::End() { gCurrent = 0; }

}  // namespace engine
