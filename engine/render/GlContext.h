// GlContext: which OpenGL context is live, so GPU resources know whether they may make
// GL calls and whether the names they hold still belong to the live context.
//
// The Window sets the id when it creates its context and clears it when it destroys it.
// Id 0 means no context: headless runs and tests never touch GL.
#pragma once

#include <cstdint>

namespace engine {

class GlContext {
 public:
  /// Id of the live context, 0 when there is none.
  static uint64_t current();
  /// True when the live context is OpenGL ES (shaders use "#version 300 es").
  static bool isGLES();
  /// Records a new live context and returns its id (Window).
  static uint64_t Begin(bool gles);
  /// Forgets the live context (Window, before destroying it).
  static void End();
};

}  // namespace engine
