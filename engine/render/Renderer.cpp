// Renderer: GL programs, stream buffers and the per-frame draw submission.
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// --- GLSL ---------------------------------------------------------------------------------

constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_viewProj;
uniform mat4 u_view;
uniform vec3 u_cameraPos;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out float v_depth;
out vec3 v_toCamera;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(model) * a_normal;
  v_uv = a_uv;
  v_depth = (u_view * world).z;
  v_toCamera = u_cameraPos - world.xyz;
  gl_Position = u_viewProj * world;
}
)";

// The shader twin of RenderSettings::FogFactor. It reads v_depth, so a header declaring that must
// come before it, and it declares the fragColor output for the code after it. With fog from 0 to
// 300, u_fog is (300, 1/300, 1) and depth 75 keeps 0.75 of the surface colour.
constexpr const char* kFogFs = R"(
uniform vec3 u_fogColor;
uniform vec3 u_fog;  // end distance, 1 / (end - start), on (1) or off (0)
out vec4 fragColor;
vec3 applyFog(vec3 c) {
  if (u_fog.z < 0.5) return c;
  float f = clamp((u_fog.x - v_depth) * u_fog.y, 0.0, 1.0);
  return mix(u_fogColor, c, f);
}
)";

// Names and types must match the outputs of kMeshVs, or the program will not link.
constexpr const char* kMeshFsHeader = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in float v_depth;
in vec3 v_toCamera;
)";

// Rotates the unit corner in the quad's plane, scales it by the size in i_centerSize.w, then
// spreads it along the camera's right and up axes so the quad faces the viewer. The v coordinate
// is flipped, giving the top corners v = 0 to match textures stored top row first.
constexpr const char* kParticleVs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_centerSize;
layout(location = 2) in vec4 i_color;
layout(location = 3) in float i_rotation;
uniform mat4 u_viewProj;
uniform mat4 u_view;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
  float c = cos(i_rotation), s = sin(i_rotation);
  vec2 k = vec2(c * a_corner.x - s * a_corner.y, s * a_corner.x + c * a_corner.y) * i_centerSize.w;
  vec4 world = vec4(i_centerSize.xyz + u_camRight * k.x + u_camUp * k.y, 1.0);
  v_uv = vec2(a_corner.x + 0.5, 0.5 - a_corner.y);
  v_color = i_color;
  v_depth = (u_view * world).z;
  gl_Position = u_viewProj * world;
}
)";

// Varyings of the particle and trail fragment shaders (declared before the fog code).
constexpr const char* kColorFsHeader = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
)";

// Without a texture the quad shows a soft dot: r is 0 at the centre and 1 at the middle of an
// edge. Alpha is full up to r = 0.3 and fades to zero at 1, so the corners, at about 1.41, are
// invisible.
constexpr const char* kParticleFs = R"(
uniform sampler2D u_tex;
uniform float u_useTex;
void main() {
  vec4 t;
  if (u_useTex > 0.5) {
    t = texture(u_tex, v_uv);
  } else {
    float r = length(v_uv - vec2(0.5)) * 2.0;
    t = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.3, 1.0, r));
  }
  vec4 c = v_color * t;
  fragColor = vec4(applyFog(c.rgb), c.a);
}
)";

// BuildDrawList writes trail vertices in world space, so there is no model matrix here.
constexpr const char* kTrailVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform mat4 u_view;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
  vec4 world = vec4(a_position, 1.0);
  v_uv = a_uv;
  v_color = a_color;
  v_depth = (u_view * world).z;
  gl_Position = u_viewProj * world;
}
)";

// Fades the ribbon towards both long edges. Halfway between middle and edge, across is 0.5 and
// alpha is still 0.9375; at the edge it is 0.
constexpr const char* kTrailFs = R"(
void main() {
  float across = abs(v_uv.y * 2.0 - 1.0);
  float edge = 1.0 - across * across * across * across;
  fragColor = vec4(applyFog(v_color.rgb), v_color.a * edge);
}
)";

// Takes pixel positions counted from the top-left corner and maps them to clip space. On a screen
// 800 wide, x = 200 becomes -0.5; y = 0 becomes 1, the top.
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0,
                     0.0, 1.0);
}
)";

// 2D drawing takes no fog, so this source declares its own inputs and output instead of using the
// shared pieces.
constexpr const char* kUiFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 fragColor;
void main() { fragColor = texture(u_tex, v_uv) * v_color; }
)";

// Corners of a unit quad centred on the origin, in triangle strip order: bottom-left,
// bottom-right, top-left, top-right.
constexpr float kQuadCorners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};

// The shader or program `id` when its build step (`status`) succeeded; otherwise logs the
// info log, deletes it and gives 0. Shaders and programs have the same query API shape.
template <typename GetIv, typename GetLog, typename Delete>
GLuint Checked(GLuint id, GLenum status, GetIv getIv, GetLog getLog, Delete destroy,
               const char* what, const char* failed) {
  GLint ok = 0;
  getIv(id, status, &ok);
  if (ok) return id;
  char log[2048] = {};
  getLog(id, sizeof log, nullptr, log);
  // The log is cut to fit the 2048-byte buffer, so a very long one loses its end.
  Log::Error(std::string("[Render] shader ") + what + failed + log);
  destroy(id);
  return 0;
}

// Gives 0 on failure, with the shader object already deleted, so the caller has nothing to free in
// that case.
GLuint Compile(GLenum type, const std::string& src, const char* what) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return Checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, what,
                 " did not compile: ");
}

// Both stages are compiled before either is checked, so one run logs the errors of both. Gives 0
// on failure and leaves no shader behind.
GLuint Link(const std::string& vs, const std::string& fs, const char* what) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader just marks it; GL frees it once the program that holds it is
  // deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  return Checked(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, what,
                 " did not link: ");
}

// A GL buffer that is refilled every frame and only grows.
struct StreamBuffer {
  GLuint id = 0;
  size_t capacity = 0;
  // Replaces the whole content and leaves the buffer bound to GL_ARRAY_BUFFER. Calling it with
  // zero bytes still creates the buffer name, which Attach relies on before any data exists.
  void Fill(const void* data, size_t bytes) {
    if (!id) glGenBuffers(1, &id);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    if (bytes > capacity) {
      // Doubling keeps regrowth rare. From 4096 bytes, a request for 5000 gives 8192, while one
      // for 20000 gives exactly 20000.
      capacity = std::max(bytes, capacity * 2);
      capacity = std::max<size_t>(capacity, 4096);
    }
    // Orphaning the old storage lets the driver keep drawing from it while we refill.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
  }
};

// A vertex array over `buffer` for vertices V that hold a position of `positionSize` floats
// first, then texture coordinates `u`, `v` and a packed `rgba` colour.
template <typename V>
GLuint ColorVertexArray(GLuint buffer, GLint positionSize) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  // Each attribute pointer records the buffer bound at the time of the call, so this must come
  // first. Later refills keep the same buffer name, so the vertex array stays valid.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint a = 0; a <= 2; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                        reinterpret_cast<void*>(offsetof(V, u)));
  // Normalized: colour bytes from 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                        reinterpret_cast<void*>(offsetof(V, rgba)));
  return vao;
}

// Sets blending and depth writing together. See-through surfaces are still tested against depth
// but do not write it, so they cannot hide what is drawn after them. The depth mask outlasts the
// call, and glClear obeys it, so code that clears depth turns it on first.
void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage adds up correctly in a render target: 0.5 over
      // an opaque 1 gives 0.5 + 1 * 0.5 = 1, not less.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light scaled by source alpha and leaves the target's own alpha unchanged.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

}  // namespace

// A linked program with the locations the renderer sets.
struct Renderer::Program {
  GLuint id = 0;
  // A location of -1 means the program has no such uniform. GL ignores writes to -1, so shared
  // code can set these without asking which program it has.
  GLint viewProj = -1, view = -1, cameraPos = -1, fogColor = -1, fog = -1;
  GLint camRight = -1, camUp = -1, tex = -1, useTex = -1, screen = -1;
  // Material property locations by property id (-1: not in this program).
  std::vector<GLint> props;
  // Stays null for the particle, trail and 2D programs, which have no material properties.
  const Shader* shader = nullptr;

  // Needs a successfully linked program, because locations are assigned at link time.
  void Locate() {
    viewProj = glGetUniformLocation(id, "u_viewProj");
    view = glGetUniformLocation(id, "u_view");
    cameraPos = glGetUniformLocation(id, "u_cameraPos");
    fogColor = glGetUniformLocation(id, "u_fogColor");
    fog = glGetUniformLocation(id, "u_fog");
    camRight = glGetUniformLocation(id, "u_camRight");
    camUp = glGetUniformLocation(id, "u_camUp");
    tex = glGetUniformLocation(id, "u_tex");
    useTex = glGetUniformLocation(id, "u_useTex");
    screen = glGetUniformLocation(id, "u_screen");
    if (shader) {
      int maxId = 0;
      for (const auto& p : shader->properties()) maxId = std::max(maxId, p.id);
      // A table indexed directly by property id, with gaps left at -1. Ids 2 and 5 give six
      // entries, of which 0, 1, 3 and 4 stay at -1.
      props.assign(size_t(maxId + 1), -1);
      for (const auto& p : shader->properties())
        props[size_t(p.id)] = glGetUniformLocation(id, Shader::PropertyName(p.id).c_str());
    }
  }
};

// Owns the GL objects the renderer creates for one context; vertex arrays and buffers of meshes
// are kept with the meshes instead.
struct Renderer::Gl {
  uint64_t context = 0;
  std::string header;  // "#version ..." and precision
  std::vector<Program> meshPrograms;  // by Shader::index()
  Program particle, trail, ui;
  StreamBuffer instances, particles, trails, uiVerts;
  GLuint quadCorners = 0;
  GLuint particleVao = 0, trailVao = 0, uiVao = 0;
  int drawCalls = 0;

  ~Gl() {
    // GL names mean something just within their own context. If that context is no longer current,
    // deleting them could hit another context's objects, so they are left alone.
    if (context == 0 || context != GlContext::current()) return;
    for (Program& p : meshPrograms)
      if (p.id) glDeleteProgram(p.id);
    for (Program* p : {&particle, &trail, &ui})
      if (p->id) glDeleteProgram(p->id);
    for (StreamBuffer* b : {&instances, &particles, &trails, &uiVerts})
      if (b->id) glDeleteBuffers(1, &b->id);
    if (quadCorners) glDeleteBuffers(1, &quadCorners);
    for (GLuint* v : {&particleVao, &trailVao, &uiVao})
      if (*v) glDeleteVertexArrays(1, v);
  }
};

// --- installation ------------------------------------------------------------------------

Renderer& Renderer::Install(Window& window, const std::string& screenshotPath) {
  // Calling this again updates the screenshot path but does not attach a second time once the
  // renderer is ready. If attaching fails, the returned renderer stays inactive and a later call
  // tries again.
  Renderer& r = Runtime::Current()->Service<Renderer>();
  r.screenshotPath_ = screenshotPath;
  r.capture_ = !screenshotPath.empty();
  if (!r.ready_) r.Attach(window);
  return r;
}

// Null without a runtime, without a renderer, or while none has attached successfully.
Renderer* Renderer::Active() {
  Runtime* rt = Runtime::Current();
  Renderer* r = rt ? rt->FindService<Renderer>() : nullptr;
  return r && r->ready_ ? r : nullptr;
}

bool Renderer::WriteScreenshot() {
  Runtime* rt = Runtime::Current();
  Renderer* r = rt ? rt->FindService<Renderer>() : nullptr;
  // No renderer or no requested path counts as success, since there was nothing to write. A path
  // without a captured frame is an error.
  if (!r || r->screenshotPath_.empty()) return true;
  if (r->captured_.empty()) {
    Log::Error("[Render] no frame was drawn, so no screenshot was written to " +
               r->screenshotPath_);
    return false;
  }
  return WritePng(r->screenshotPath_, r->capturedW_, r->capturedH_, r->captured_.data());
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // The frame hook captures this object, so it must be gone before the renderer is.
  if (hookId_)
    if (Runtime* rt = Runtime::Current()) rt->RemoveHook(hookId_);
  delete gl_;
}

// Builds the programs, buffers and vertex arrays for the current context, then hooks into the
// frame. It is all or nothing: ready_ is set at the very end, after every program has linked.
bool Renderer::Attach(Window& window) {
  if (!window.isOpen() || GlContext::current() == 0) {
    Log::Error("[Render] the renderer needs an open window with a GL context");
    return false;
  }
  window_ = &window;
  delete gl_;
  gl_ = new Gl();
  gl_->context = GlContext::current();
  // GLSL wants the version line before any other code, so each source below starts with this
  // header. GLES also needs default precisions, which desktop GL does not.
  gl_->header = GlContext::isGLES() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    : "#version 330 core\n";
  const std::string& h = gl_->header;
  bool ok = true;
  // Mesh programs for every built-in shader, in Shader::index() order.
  for (int i = 0; i < Shader::BuiltInCount(); ++i) {
    const Shader* s = Shader::BuiltIn(i);
    // The table grows to fit the shader's own index. The reference below is taken after the
    // resize, which may move the programs.
    if (size_t(s->index()) >= gl_->meshPrograms.size())
      gl_->meshPrograms.resize(size_t(s->index()) + 1);
    Program& p = gl_->meshPrograms[size_t(s->index())];
    p.shader = s;
    p.id = Link(h + kMeshVs, h + kMeshFsHeader + kFogFs + s->fragmentSource(), s->name().c_str());
    // A failure does not end the loop, so one start-up logs the errors of every program.
    ok = ok && p.id;
    if (p.id) p.Locate();
  }
  gl_->particle.id = Link(h + kParticleVs, h + kColorFsHeader + kFogFs + kParticleFs, "particles");
  gl_->trail.id = Link(h + kTrailVs, h + kColorFsHeader + kFogFs + kTrailFs, "trails");
  gl_->ui.id = Link(h + kUiVs, h + kUiFs, "ui");
  ok = ok && gl_->particle.id && gl_->trail.id && gl_->ui.id;
  // A partial set of programs is never kept: the destructor of Gl releases whatever was built, and
  // the null pointer makes RenderFrame return early.
  if (!ok) {
    Log::Error("[Render] the renderer could not be set up; nothing will be drawn");
    delete gl_;
    gl_ = nullptr;
    return false;
  }
  for (Program* p : {&gl_->particle, &gl_->trail, &gl_->ui}) p->Locate();
  // Every program is linked: the driver may drop its compiler's state (Mesa frees the
  // parsed built-in functions, about 4 MB) and builds it again should a shader come later.
  if (GlContext::isGLES() || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
    glReleaseShaderCompiler();

  // Stream buffers exist from the start so vertex arrays can point at them.
  for (StreamBuffer* b : {&gl_->instances, &gl_->particles, &gl_->trails, &gl_->uiVerts})
    b->Fill(nullptr, 0);
  glGenBuffers(1, &gl_->quadCorners);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->quadCorners);
  glBufferData(GL_ARRAY_BUFFER, sizeof kQuadCorners, kQuadCorners, GL_STATIC_DRAW);

  glGenVertexArrays(1, &gl_->particleVao);
  // Attribute 0 steps through the four shared corners, while 1 to 3 advance once per particle. The
  // pointers for 1 to 3 are left for DrawPass, since they depend on where each batch starts.
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->quadCorners);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  // Trail positions have three floats and 2D ones two; the rest of the vertex is described the
  // same way. Both calls leave their vertex array bound, hence the unbind after them.
  gl_->trailVao = ColorVertexArray<TrailVertex>(gl_->trails.id, 3);
  gl_->uiVao = ColorVertexArray<Batch2D::GpuVertex>(gl_->uiVerts.id, 2);
  glBindVertexArray(0);

  Screen::SetSize(window.drawableWidth(), window.drawableHeight());
  // A repeated attach keeps the existing hook, so a frame is not drawn twice.
  if (!hookId_)
    hookId_ = Runtime::Current()->AddHook(FramePhase::Render, [this] { RenderFrame(); },
                                          Batch2D::kFlushOrder);
  ready_ = true;
  return true;
}

// --- per frame -------------------------------------------------------------------------

namespace {

// Vertex array of a mesh in the live context, made on first use.
GLuint MeshVao(const Mesh& mesh, uint64_t context) {
  Mesh::Gpu& g = mesh.gpu();
  if (g.context != context) g = Mesh::Gpu{context, 0, 0, 0};  // names of a dead context
  // Once a vertex array exists for this context, the mesh data is not uploaded again here.
  if (g.vao) return g.vao;
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(MeshVertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The index buffer binding is part of the vertex array's state, so it must be made while that
  // array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(uint16_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // Attributes 3 to 6 are the four columns of the model matrix, advancing once per instance.
  // DrawPass sets their pointers before each draw, as they refer to the shared instance buffer.
  for (GLuint a = 3; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return g.vao;
}

// Sets the values applyFog reads on the program in use, so that program must be bound already.
void SetFog(GLint colorLoc, GLint fogLoc, BlendMode blend) {
  const RenderSettings& rs = RenderSettings::Get();
  // Additive light fades to nothing in fog rather than to the fog colour.
  const Color c = blend == BlendMode::Additive ? Color::black() : rs.fogColor;
  const float span = rs.fogEndDistance - rs.fogStartDistance;
  glUniform3f(colorLoc, c.r, c.g, c.b);
  // The division is done once here instead of per pixel. An empty or reversed range gets a huge
  // slope, which turns the ramp into a step at the end distance, like FogFactor. With the end at
  // 300, depth 299 clamps to 1 and 301 to 0.
  glUniform3f(fogLoc, rs.fogEndDistance, span > 1e-6f ? 1.0f / span : 1e6f, rs.fog ? 1.0f : 0.0f);
}

}  // namespace

// Draws one frame: prepares texts, draws the cameras in sorted order, then puts the 2D batch over
// the result. It quietly does nothing if the window is closed or minimized, or if another context
// is current.
void Renderer::RenderFrame() {
  if (!ready_ || !window_ || !window_->isOpen() || !gl_) return;
  if (gl_->context != GlContext::current()) return;
  if (window_->isMinimized()) return;
  const auto t0 = std::chrono::steady_clock::now();
  stats_ = Stats{};
  gl_->drawCalls = 0;

  RenderWorld& world = RenderWorld::Get();
  // Must run before any list is built, because BuildDrawList reads each text's raster state and
  // world size.
  for (TextMesh* t : world.texts()) t->PrepareRaster();
  world.SortedCameras(cameras_);
  stats_.buildMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // Without a screen camera that clears, the screen would show stale pixels.
  bool screenCleared = false, clearedToColour = false;
  for (Camera* c : cameras_)
    if (!c->targetTexture && c->clearFlags == CameraClearFlags::SolidColor) {
      screenCleared = true;
      const Color& bg = c->backgroundColor;
      // A black clear looks the same as an empty screen, so it does not count as drawn content by
      // itself.
      clearedToColour = clearedToColour || bg.r > 0 || bg.g > 0 || bg.b > 0;
    }
  if (!screenCleared) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_->drawableWidth(), window_->drawableHeight());
    // glClear skips the depth buffer while depth writing is off, so the mask is turned on first.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : cameras_) DrawCamera(*c);
  // The last camera may have left a render target bound; the 2D batch belongs on the screen.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  DrawBatch2D();

  stats_.drawCalls = gl_->drawCalls;
  if (stats_.drawCalls > 0 || clearedToColour) window_->MarkContentDrawn();
  stats_.cpuMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Comes after everything is drawn, and after the timing, so the readback does not inflate the
  // CPU figure. Each frame overwrites the one before, so WriteScreenshot saves the latest.
  if (capture_) ReadPixels(captured_, capturedW_, capturedH_);
}

// Skipped lists leave old data in their buffers, which is harmless because no batch of this camera
// refers to it. Batch offsets count from the start of these buffers, so the upload must come
// before DrawPass.
void Renderer::UploadLists(const DrawList& list) {
  if (!list.instances.empty())
    gl_->instances.Fill(list.instances.data(), list.instances.size() * sizeof(MeshInstance));
  if (!list.particles.empty())
    gl_->particles.Fill(list.particles.data(), list.particles.size() * sizeof(ParticleInstance));
  if (!list.trailVertices.empty())
    gl_->trails.Fill(list.trailVertices.data(), list.trailVertices.size() * sizeof(TrailVertex));
}

// Binds and clears the camera's target, builds and uploads its list, then draws the passes in
// order. The list and stream buffers are reused by the next camera, so this one must finish
// submitting first.
void Renderer::DrawCamera(Camera& camera) {
  const bool toTexture = camera.targetTexture != nullptr;
  GLuint fbo = 0;
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  if (toTexture) {
    fbo = camera.targetTexture->glFramebuffer();
    // Without a framebuffer the camera is skipped altogether, and is not counted in the
    // statistics.
    if (!fbo) return;
    w = camera.targetTexture->width();
    h = camera.targetTexture->height();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  // Tells DrawPass to mirror the image vertically; it is reset at the end, so it holds for this
  // camera alone.
  flipY_ = toTexture;
  glDepthMask(GL_TRUE);
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const auto b0 = std::chrono::steady_clock::now();
  RenderWorld::Get().BuildDrawList(camera, list_);
  stats_.buildMilliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b0).count();
  UploadLists(list_);
  bool drewEarlierPass = false;
  for (int pass = 0; pass < RenderLayers::kPassCount; ++pass) {
    bool any = false;
    for (const MeshBatch& b : list_.meshBatches) any = any || b.pass == pass;
    for (const TrailBatch& b : list_.trailBatches) any = any || b.pass == pass;
    for (const ParticleBatch& b : list_.particleBatches) any = any || b.pass == pass;
    // An empty pass is skipped before the depth clear. With batches in passes 0 and 2, depth is
    // cleared once between them, not twice.
    if (!any) continue;
    if (drewEarlierPass) {
      // A later pass is never hidden behind an earlier one.
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    DrawPass(list_, pass, camera);
    drewEarlierPass = true;
  }
  ++stats_.cameras;
  // Statistics add up over the cameras, so an object seen by two of them counts twice.
  stats_.meshBatches += int(list_.meshBatches.size());
  for (const MeshBatch& b : list_.meshBatches) stats_.meshInstances += int(b.instanceCount);
  stats_.culled += list_.culled;
  stats_.particles += int(list_.particles.size());
  stats_.trailVertices += int(list_.trailVertices.size());
  flipY_ = false;
}

// Draws one pass of an uploaded list: meshes, then trails, then particles. Meshes go first so that
// the depth written by opaque ones hides the trails and particles behind them.
void Renderer::DrawPass(const DrawList& list, int pass, const Camera& camera) {
  Matrix4x4 viewProj = camera.viewProjectionMatrix();
  if (flipY_)  // render targets keep the top row first, like every other texture
    for (int c = 0; c < 4; ++c) viewProj.at(1, c) = -viewProj.at(1, c);
  const Matrix4x4 view = camera.worldToCameraMatrix();
  const Vector3 camPos = camera.transform()->position();
  const Quaternion camRot = camera.transform()->rotation();
  const uint64_t ctx = gl_->context;
  // Binds a program with the camera matrices that every program of a pass reads.
  const auto useWithCamera = [&](const Program& p) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, view.m);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Mirroring the image also reverses the winding of each triangle. Without this switch, culling
  // would remove the front faces in render targets.
  glFrontFace(flipY_ ? GL_CW : GL_CCW);

  // Meshes: one instanced draw per batch.
  const Program* current = nullptr;
  for (const MeshBatch& b : list.meshBatches) {
    if (b.pass != pass) continue;
    const Material& mat = *b.material;
    const Program& p = gl_->meshPrograms[size_t(mat.shader()->index())];
    // The list is sorted by shader within a queue, so neighbouring batches often share a program
    // and skip this setup.
    if (&p != current) {
      useWithCamera(p);
      glUniform3f(p.cameraPos, camPos.x, camPos.y, camPos.z);
      current = &p;
    }
    const BlendMode blend = mat.blendMode();
    SetBlend(blend);
    // Repeated for each batch because the fog colour depends on the blend mode, which may differ
    // between materials that share a program.
    SetFog(p.fogColor, p.fog, blend);
    int unit = 0;
    for (const Shader::Property& prop : p.shader->properties()) {
      const GLint loc = size_t(prop.id) < p.props.size() ? p.props[size_t(prop.id)] : -1;
      if (loc < 0) continue;
      // A value is looked up in the overrides first, then in the material, and last in the
      // shader's defaults. An entry of the wrong type counts as missing, so a mismatch falls
      // through to the next source.
      const PropertyValues::Entry* e = b.overrides ? b.overrides->Find(prop.id) : nullptr;
      if (!e || e->type != prop.type) e = mat.values().Find(prop.id);
      if (e && e->type != prop.type) e = nullptr;
      switch (prop.type) {
        case ShaderPropertyType::Color: {
          const Color c = e ? e->color : prop.defaultColor;
          glUniform4f(loc, c.r, c.g, c.b, c.a);
          break;
        }
        case ShaderPropertyType::Float:
          glUniform1f(loc, e ? e->value : prop.defaultFloat);
          break;
        case ShaderPropertyType::Texture: {
          // An unset texture becomes plain white, so the sampler never reads whatever an earlier
          // draw left on the unit.
          Texture* t = e && e->texture ? e->texture.get() : Texture::White().get();
          const GLuint id = t->glId();
          glActiveTexture(GLenum(GL_TEXTURE0 + unit));
          glBindTexture(GL_TEXTURE_2D, id);
          glUniform1i(loc, unit);
          // Each texture property takes the next unit, starting again from 0 for every batch.
          ++unit;
          break;
        }
      }
    }
    glBindVertexArray(MeshVao(*b.mesh, ctx));
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instances.id);
    // Selects the batch's first instance by moving the pointers, since GL 3.3 and GLES 3.0 have no
    // base-instance draw. A matrix is 64 bytes, so firstInstance 10 puts its columns at 640, 656,
    // 672 and 688.
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(size_t(b.firstInstance) * sizeof(MeshInstance) +
                                                    k * 16));
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(b.mesh->indices().size()), GL_UNSIGNED_SHORT,
                            nullptr, GLsizei(b.instanceCount));
    ++gl_->drawCalls;
  }
  // The mesh loop may have left a higher unit active, while the particle code binds to unit 0
  // without selecting it.
  glActiveTexture(GL_TEXTURE0);
  // A ribbon's winding depends on its direction across the screen, so culling could make parts of
  // it vanish.
  glDisable(GL_CULL_FACE);

  // Trails.
  bool trailProgram = false;
  for (const TrailBatch& b : list.trailBatches) {
    if (b.pass != pass) continue;
    const Program& p = gl_->trail;
    // Program, camera matrices and vertex array are set once, at the first trail batch of the
    // pass; a pass without trails pays nothing.
    if (!trailProgram) {
      useWithCamera(p);
      glBindVertexArray(gl_->trailVao);
      trailProgram = true;
    }
    SetBlend(b.blend);
    SetFog(p.fogColor, p.fog, b.blend);
    glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount));
    ++gl_->drawCalls;
  }

  // Particles: camera-facing quads, one instanced draw per batch.
  bool particleProgram = false;
  for (const ParticleBatch& b : list.particleBatches) {
    if (b.pass != pass) continue;
    const Program& p = gl_->particle;
    if (!particleProgram) {
      useWithCamera(p);
      // The camera's world axes span each particle quad, so it stays parallel to the image plane.
      const Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up();
      glUniform3f(p.camRight, right.x, right.y, right.z);
      glUniform3f(p.camUp, up.x, up.y, up.z);
      glUniform1i(p.tex, 0);
      glBindVertexArray(gl_->particleVao);
      // The attribute pointers in this loop record the buffer bound here, so it has to be the
      // particle stream.
      glBindBuffer(GL_ARRAY_BUFFER, gl_->particles.id);
      particleProgram = true;
    }
    SetBlend(b.blend);
    SetFog(p.fogColor, p.fog, b.blend);
    if (b.texture) {
      glBindTexture(GL_TEXTURE_2D, const_cast<Texture*>(b.texture)->glId());
      glUniform1f(p.useTex, 1.0f);
    } else {
      glUniform1f(p.useTex, 0.0f);
    }
    // The same pointer shift as for meshes: a particle takes 24 bytes, so firstInstance 100 starts
    // at byte 2400.
    const size_t base = size_t(b.firstInstance) * sizeof(ParticleInstance);
    // Reads four floats from x on, so the size, which directly follows z, arrives as the w
    // component.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, x)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, rgba)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(b.instanceCount));
    ++gl_->drawCalls;
  }
  // Puts shared state back for what follows. With depth writing left off, a later depth clear
  // would have no effect.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws the collected 2D commands over the bound framebuffer in their given order. Depth testing
// is off, so a later command covers an earlier one.
void Renderer::DrawBatch2D() {
  Batch2D* batch = Runtime::Current()->FindService<Batch2D>();
  if (!batch || batch->commands().empty()) return;
  const int w = window_->drawableWidth(), h = window_->drawableHeight();
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::Alpha);
  gl_->uiVerts.Fill(batch->vertices().data(), batch->vertices().size() * sizeof(Batch2D::GpuVertex));
  glUseProgram(gl_->ui.id);
  glUniform2f(gl_->ui.screen, float(w), float(h));
  glUniform1i(gl_->ui.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->uiVao);
  for (const Batch2D::Command& c : batch->commands()) {
    if (c.clipped) {
      // Scissor boxes count from the bottom-left; clip rectangles from the top-left.
      const int x0 = std::max(0, int(std::floor(c.clip.xMin())));
      const int x1 = std::min(w, int(std::ceil(c.clip.xMax())));
      const int y0 = std::max(0, int(std::floor(c.clip.yMin())));
      const int y1 = std::min(h, int(std::ceil(c.clip.yMax())));
      // Nothing would be visible, and GL rejects a negative scissor size with an error.
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      // On a screen 600 high, a clip from y = 100 to 250 becomes a scissor box starting at 600 -
      // 250 = 350 with height 150.
      glScissor(x0, h - y1, x1 - x0, y1 - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, const_cast<Texture*>(c.texture)->glId());
    glDrawArrays(GL_TRIANGLES, GLint(c.firstVertex), GLsizei(c.vertexCount));
    ++gl_->drawCalls;
  }
  // glClear obeys the scissor box too, so leaving it on would cut the next frame's clear down to
  // the last clip rectangle.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  stats_.uiCommands = int(batch->commands().size());
}

// Copies the screen into `rgba` as tightly packed rows, four bytes per pixel. Gives false if the
// renderer is not ready, its context is not current or the window has no area. With an odd height
// the middle row stays in place during the swap.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!ready_ || !window_ || gl_->context != GlContext::current()) return false;
  width = window_->drawableWidth();
  height = window_->drawableHeight();
  if (width <= 0 || height <= 0) return false;
  const size_t row = size_t(width) * 4;
  rgba.resize(row * size_t(height));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Rows of four-byte pixels already end on a multiple of 4, so GL adds no padding and the buffer
  // size computed above is exact.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL reads bottom row first; swap rows in place so the top row comes first.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row),
                     rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                     rgba.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
  return true;
}

}  // namespace engine
