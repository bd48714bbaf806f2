// Renderer: the GL half of drawing. Once installed for a runtime with a window it draws,
// in the runtime's Render phase every frame, every camera's view of the RenderWorld and
// then the frame's Batch2D over it, and can keep the last frame for a screenshot.
//
// Wiring for a windowed program (the headless runner installs nothing and so makes no GL
// call at all):
//   engine::Window window;  window.Open(options, error);
//   engine::Runtime runtime(...);
//   engine::Renderer::Install(window, screenshotPath);   // path may be empty
//   while (...) { window.PumpEvents(); runtime.Frame(); window.Present(); }
//   engine::Renderer::WriteScreenshot();                  // false if it could not be saved
//
// Draw order per camera: pass "scene" (opaque meshes, then see-through meshes and texts,
// trails, particles), depth cleared, pass "Player", depth cleared, pass "UI" (see
// RenderLayers.h); after all cameras, Batch2D. Meshes sharing material, mesh and
// property-block values go out as one instanced draw call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

class Window;
class Camera;

class Renderer : public RuntimeService {
 public:
  struct Stats {
    int drawCalls = 0;
    int cameras = 0;
    int meshBatches = 0;
    int meshInstances = 0;  // mesh renderers and texts drawn
    int culled = 0;
    int particles = 0;
    int trailVertices = 0;
    int uiCommands = 0;
    /// CPU time spent building and submitting this frame's draws (no waiting for the GPU;
    /// with a software GL driver this includes the driver's vertex work in the GL calls).
    double cpuMilliseconds = 0;
    /// The part of cpuMilliseconds spent building draw lists (culling, sorting, batching,
    /// text rasters): the engine's own work, independent of the GL driver.
    double buildMilliseconds = 0;
  };

  /// Creates the renderer of the live runtime for `window` (which must be open) and hooks
  /// it into the frame. With a screenshot path, every frame is read back so the last one
  /// can be written by WriteScreenshot. Returns the renderer; check ready().
  static Renderer& Install(Window& window, const std::string& screenshotPath = "");
  /// The live runtime's renderer when one is installed and ready, else null.
  static Renderer* Active();
  /// Writes the last frame to the path given at Install. True when it was written or no
  /// screenshot was asked for; false (and an error logged) when there is no frame or the
  /// file can't be written.
  static bool WriteScreenshot();

  Renderer();
  ~Renderer() override;

  /// Shaders compiled and buffers made.
  bool ready() const { return ready_; }
  /// Draws one frame (the Render hook calls this).
  void RenderFrame();
  const Stats& stats() const { return stats_; }

  /// Reads the screen as drawn so far this frame (before Present): RGBA, top row first.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  /// Keeps a copy of every frame from now on (what --screenshot needs).
  void SetCaptureFrames(bool capture) { capture_ = capture; }
  /// The last captured frame (empty before the first).
  const std::vector<uint8_t>& capturedFrame() const { return captured_; }
  int capturedWidth() const { return capturedW_; }
  int capturedHeight() const { return capturedH_; }

 private:
  struct Program;
  struct Gl;
  bool Attach(Window& window);
  void DrawCamera(Camera& camera);
  void DrawPass(const DrawList& list, int pass, const Camera& camera);
  void DrawBatch2D();
  void UploadLists(const DrawList& list);

  Window* window_ = nullptr;
  Gl* gl_ = nullptr;
  bool ready_ = false;
  bool capture_ = false;
  std::string screenshotPath_;
  std::vector<uint8_t> captured_;
  int capturedW_ = 0, capturedH_ = 0;
  DrawList list_;
  std::vector<Camera*> cameras_;
  Stats stats_;
  int hookId_ = 0;
  bool flipY_ = false;  // drawing into a render target
};

}  // namespace engine
