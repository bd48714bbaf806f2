// Draw lists built without GL: batching by material, mesh and block values, passes by
// layer, culling, materials shared between renderers, and Batch2D runs.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Builds small scenes, asks RenderWorld for the camera's DrawList and checks how renderers,
// particles and trails were grouped into batches. The fixture's Runtime is a member, so it exists
// before the constructor body creates the camera, and a test adds objects with Make and reads the
// result with Build. Further tests run a headless scene for 60 frames, queue quads in the shared
// Batch2D, and update textures in CPU memory. None of these need a GL context, so what is compared
// is counts, pass numbers, handles that stay zero and pixel bytes.
struct BatchingTest : ::testing::Test {
  BatchingTest() {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<Camera>();
  }
  // Puts a renderer on a new object and returns it, so a test can go on to set a property block or
  // change its material. The layer defaults to 0.
  MeshRenderer* Make(Vector3 at, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                     int layer = 0) {
    auto* go = GameObject::Create("r");
    go->layer = layer;
    go->transform()->SetPosition(at);
    return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  }
  // Calls the list builder directly without running a frame, so changes to layers, blocks or the
  // culling mask show up in the next call.
  DrawList Build() {
    DrawList list;
    RenderWorld::Get().BuildDrawList(*cam, list);
    return list;
  }
  Runtime rt;
  Camera* cam = nullptr;
};

TEST_F(BatchingTest, RenderersSharingMaterialAndMeshFormOneBatch) {
  auto columns = Material::Create(Shader::PlatformGradient());
  auto boxes = Material::Create(Shader::UnlitColor());
  // The x positions run from -10 to 9.5 and repeat every 40 columns, so ten instances share each
  // spot. Overlap does not matter here, only that none is culled.
  for (int i = 0; i < 400; ++i) Make({float(i % 40) * 0.5f - 10, 0, 5}, Mesh::Column(), columns);
  for (int i = 0; i < 120; ++i) Make({float(i % 30) - 15, 3, 20}, Mesh::Box(), boxes);
  const DrawList list = Build();
  // An assertion that stops the test, because the lines below index both batches.
  ASSERT_EQ(list.meshBatches.size(), 2u);
  EXPECT_EQ(list.instances.size(), 520u);
  // Only the sum is checked, which leaves open which of the two batches comes first.
  EXPECT_EQ(list.meshBatches[0].instanceCount + list.meshBatches[1].instanceCount, 520u);
}

TEST_F(BatchingTest, EqualPropertyBlocksShareABatchAndDifferentOnesSplit) {
  auto mat = Material::Create(Shader::UnlitColor());
  MaterialPropertyBlock red, red2, blue;
  red.SetColor("_Color", Color::red());
  red2.SetColor("_Color", Color::red());
  blue.SetColor("_Color", Color::blue());
  Make({0, 0, 0}, Mesh::Box(), mat)->SetPropertyBlock(red);
  // red2 is a separate object holding the same value as red, so this renderer joins the first
  // batch only if blocks are compared by content.
  Make({1, 0, 0}, Mesh::Box(), mat)->SetPropertyBlock(red2);
  Make({2, 0, 0}, Mesh::Box(), mat)->SetPropertyBlock(blue);
  Make({3, 0, 0}, Mesh::Box(), mat);
  const DrawList list = Build();
  // One batch for the two red blocks, one for blue and one for the renderer without a block: 4
  // renderers, 3 batches.
  EXPECT_EQ(list.meshBatches.size(), 3u);
  // Clearing a block puts the renderer back into the plain batch.
  for (MeshRenderer* r : RenderWorld::Get().meshRenderers()) r->SetPropertyBlock({});
  EXPECT_EQ(Build().meshBatches.size(), 1u);
}

TEST_F(BatchingTest, OwnMaterialLeavesTheSharedOneUntouched) {
  auto shared = Material::Create(Shader::UnlitColor());
  shared->SetColor("_Color", Color::green());
  MeshRenderer* a = Make({0, 0, 0}, Mesh::Box(), shared);
  MeshRenderer* b = Make({1, 0, 0}, Mesh::Box(), shared);
  // Asking for material() gives b its own copy and makes that copy its sharedMaterial, so the red
  // lands there and a stays green.
  b->material()->SetColor("_Color", Color::red());
  EXPECT_EQ(a->sharedMaterial->GetColor("_Color"), Color::green());
  EXPECT_EQ(b->sharedMaterial->GetColor("_Color"), Color::red());
  EXPECT_EQ(b->material(), b->sharedMaterial.get());  // the copy is made once
  // The mesh is still the same, but the two renderers now hold different materials, which is
  // enough to split them.
  EXPECT_EQ(Build().meshBatches.size(), 2u);
  // Unset properties read the shader's defaults.
  auto rim = Material::Create(Shader::InvisibleRim());
  EXPECT_FLOAT_EQ(rim->GetFloat("_RimPower"), 2.0f);
  EXPECT_TRUE(rim->HasProperty("_MainColor"));
  EXPECT_FALSE(rim->HasProperty("_TintColor"));
}

TEST_F(BatchingTest, LayersGoToTheirPassAndTheCullingMaskFilters) {
  auto mat = Material::Create(Shader::UnlitColor());
  // Created in the reverse of the expected pass order, so the order checked below has to come from
  // the layers and not from creation.
  Make({0, 0, 0}, Mesh::Sphere(), mat, RenderLayers::kUI);
  Make({0, 0, 0}, Mesh::Sphere(), mat, RenderLayers::kPlayer);
  Make({0, 0, 0}, Mesh::Sphere(), mat, RenderLayers::kDefault);
  Make({0, 0, 0}, Mesh::Sphere(), mat, 9);
  DrawList list = Build();
  ASSERT_EQ(list.meshBatches.size(), 3u);
  EXPECT_EQ(list.meshBatches[0].pass, 0);
  EXPECT_EQ(list.meshBatches[0].instanceCount, 2u);  // Default and an unnamed layer
  EXPECT_EQ(list.meshBatches[1].pass, 1);
  EXPECT_EQ(list.meshBatches[2].pass, 2);
  // The mask holds one bit per layer. With only the player's bit set, the other three spheres drop
  // out, and the batch that remains keeps pass 1 although it is now at index 0.
  cam->cullingMask = RenderLayers::Bit(RenderLayers::kPlayer);
  list = Build();
  ASSERT_EQ(list.meshBatches.size(), 1u);
  EXPECT_EQ(list.meshBatches[0].pass, 1);
}

TEST_F(BatchingTest, ObjectsOutsideTheViewAreCulledButTallColumnsAreKept) {
  auto mat = Material::Create(Shader::UnlitColor());
  Make({0, 0, 0}, Mesh::Box(), mat);
  Make({200, 0, 0}, Mesh::Box(), mat);   // far to the right
  Make({0, 0, -20}, Mesh::Box(), mat);   // behind the camera
  // A cull test on the object's position alone would lose this one; the extent of the mesh has to
  // count.
  Make({0, 40, 0}, Mesh::Column(), mat); // its top is off screen, its body crosses the view
  const DrawList list = Build();
  EXPECT_EQ(list.culled, 2);
  // Four renderers less the two culled ones leave two instances.
  EXPECT_EQ(list.instances.size(), 2u);
}

TEST_F(BatchingTest, TransparentSurfacesDrawAfterOpaqueOnes) {
  auto rim = Material::Create(Shader::InvisibleRim());
  auto solid = Material::Create(Shader::PlatformGradient());
  auto glow = Material::Create(Shader::AdditiveTint());
  // The two see-through materials are added first, so creation order would put the solid box last.
  Make({0, 0, 0}, Mesh::Box(), rim);
  Make({1, 0, 0}, Mesh::Box(), glow);
  Make({2, 0, 0}, Mesh::Box(), solid);
  const DrawList list = Build();
  ASSERT_EQ(list.meshBatches.size(), 3u);
  // Only the first place is fixed here; the order of rim and glow between themselves is not
  // checked.
  EXPECT_EQ(list.meshBatches[0].material, solid.get());
}

TEST_F(BatchingTest, ParticlesOfEverySystemWithTheSameLookShareOneBatch) {
  for (int i = 0; i < 3; ++i) {
    auto* ps = GameObject::Create("ps")->AddComponent<ParticleSystem>();
    // Emit adds the particles at once, so the list can be built without running a frame.
    ps->Emit(200);
  }
  auto* other = GameObject::Create("ps")->AddComponent<ParticleSystem>();
  // The blend mode is part of the look: this one differs from the default of the other three
  // systems, so it needs a second batch.
  other->renderer.blendMode = BlendMode::Alpha;
  other->Emit(5);
  const DrawList list = Build();
  ASSERT_EQ(list.particleBatches.size(), 2u);
  // 3 * 200 from the matching systems plus 5 from the other one.
  EXPECT_EQ(list.particles.size(), 605u);
}

TEST_F(BatchingTest, ATrailBecomesARibbonOfTwoTrianglesPerSegment) {
  auto* go = GameObject::Create("ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  for (int i = 0; i < 5; ++i) {
    // The move comes before the frame, so the frames see the ball at x = 0, 1, 2, 3 and 4 and
    // record one point each.
    go->transform()->SetPosition({float(i), 0, 0});
    rt.Frame();
  }
  const DrawList list = Build();
  ASSERT_EQ(list.trailBatches.size(), 1u);
  // 5 recorded points plus the head at the object: 5 segments.
  EXPECT_EQ(list.trailVertices.size(), 30u);
  EXPECT_EQ(trail->positionCount(), 5);
}

// Every drawable component, driven for a second of frames with no GL context, works and
// leaves no GPU object behind (nothing was uploaded, rasterised or drawn).
TEST(HeadlessTest, EveryComponentRunsWithoutAContextAndMakesNoGpuObjects) {
  Runtime rt;
  // Must hold first, since the zero handles checked at the end say nothing if a context was
  // current.
  ASSERT_EQ(GlContext::current(), 0u);
  auto* go = GameObject::Create("all");
  auto target = Texture::CreateRenderTarget(64, 64);
  go->AddComponent<Camera>()->targetTexture = target;
  auto mesh = Mesh::Create("tri", {{{0, 0, 0}, {0, 0, -1}, {0, 0}}, {{1, 0, 0}, {0, 0, -1}, {1, 0}},
                                   {{0, 1, 0}, {0, 0, -1}, {0, 1}}}, {0, 1, 2});
  go->AddComponent<MeshRenderer>(mesh, Material::Create(Shader::AdditiveTint()));
  auto* ps = go->AddComponent<ParticleSystem>();
  go->AddComponent<TrailRenderer>();
  auto* text = go->AddComponent<TextMesh>();
  text->text = "BEST";
  auto tex = Texture::Create(8, 8);
  // Queues its quad again in each frame, because the batch is emptied when a frame ends.
  struct Ui : Component {
    std::shared_ptr<Texture> t;
    void LateUpdate() override {
      Batch2D::Get().DrawQuad(t.get(), {0, 0, 8, 8}, Batch2D::kFullUV, Color::white());
    }
  };
  go->AddComponent<Ui>()->t = tex;
  for (int i = 0; i < 60; ++i) {
    go->transform()->SetPosition({i * 0.1f, 0, 0});
    rt.Frame();
  }
  // Shows that the simulation really ran, so the zero handles below are not just the result of an
  // idle scene.
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_EQ(mesh->gpu().context, 0u);
  EXPECT_EQ(mesh->gpu().vao, 0u);
  EXPECT_EQ(text->material(), nullptr);  // never rasterised
  EXPECT_EQ(tex->glId(), 0u);
  EXPECT_EQ(target->glFramebuffer(), 0u);
  EXPECT_EQ(Renderer::Active(), nullptr);
}

TEST(Batch2DTest, RunsBreakOnTextureAndClipChangesAndEndWithTheFrame) {
  Runtime rt;
  Batch2D& b = Batch2D::Get();
  auto atlas = Texture::Create(4, 4);
  auto icon = Texture::Create(2, 2);
  b.DrawQuad(atlas.get(), {0, 0, 10, 10}, Batch2D::kFullUV, Color::white());
  b.DrawQuad(atlas.get(), {10, 0, 10, 10}, Batch2D::kFullUV, Color::white());
  // A null texture is drawn with the shared white one, so this quad starts a second run.
  b.DrawQuad(nullptr, {0, 0, 5, 5}, Batch2D::kFullUV, Color::red());
  b.PushClipRect({0, 0, 100, 100});
  // Nested clips can only shrink: x and y 50 to 150 cut by 0 to 100 leave 50 to 100, a rectangle
  // 50 wide and 50 high.
  b.PushClipRect({50, 50, 100, 100});
  EXPECT_EQ(b.currentClipRect(), Rect(50, 50, 50, 50));  // intersected
  // Lies wholly outside the clip but is still recorded as command 2; the clip is stored with the
  // run and does not discard quads here.
  b.DrawQuad(icon.get(), {0, 0, 5, 5}, Batch2D::kFullUV, Color::white());
  b.PopClipRect();
  // Same texture as the quad before, but the outer clip is back in force, so a new run begins.
  b.DrawQuad(icon.get(), {0, 0, 5, 5}, Batch2D::kFullUV, Color::white());
  b.PopClipRect();
  b.DrawQuad(icon.get(), {0, 0, 5, 5}, Batch2D::kFullUV, Color(1, 1, 1, 0));  // invisible
  const Vertex2D tri[4] = {};
  b.DrawTriangles(icon.get(), tri, 4);  // one triangle; the extra vertex is dropped
  // The runs are atlas, white, icon in the inner clip, icon in the outer clip, and icon unclipped.
  // The commands must be read before rt.Frame() below empties them.
  ASSERT_EQ(b.commands().size(), 5u);
  EXPECT_EQ(b.commands()[0].vertexCount, 12u);
  EXPECT_EQ(b.commands()[1].texture, Texture::White().get());
  EXPECT_TRUE(b.commands()[2].clipped);
  EXPECT_EQ(b.commands()[3].clip, Rect(0, 0, 100, 100));
  EXPECT_FALSE(b.commands()[4].clipped);
  // Three vertices and not nine: the quad with zero alpha added nothing to this run.
  EXPECT_EQ(b.commands()[4].vertexCount, 3u);
  rt.Frame();
  EXPECT_TRUE(b.commands().empty());
  EXPECT_FALSE(b.hasClipRect());
}

TEST(TextureTest, UpdatesAreClippedToTheTextureAndBumpTheVersion) {
  auto t = Texture::Create(4, 4);
  const uint64_t v0 = t->version();
  uint8_t red[3 * 3 * 4];
  for (int i = 0; i < 9; ++i) {
    red[i * 4] = 255;
    red[i * 4 + 1] = red[i * 4 + 2] = 0;
    red[i * 4 + 3] = 255;
  }
  // Covers x 2 to 4 and y -1 to 1; after clipping, the four pixels at x 2 to 3 and y 0 to 1
  // remain.
  t->Update(2, -1, 3, 3, red);  // hangs over the right and top edges
  EXPECT_GT(t->version(), v0);
  // Reads the red byte only, which is 255 where the update landed and 0 elsewhere.
  auto px = [&](int x, int y) { return t->pixels()[size_t((y * 4 + x) * 4)]; };
  EXPECT_EQ(px(2, 0), 255);
  EXPECT_EQ(px(3, 1), 255);
  EXPECT_EQ(px(2, 2), 0);
  EXPECT_EQ(px(1, 0), 0);
  EXPECT_EQ(t->glId(), 0u);  // no GL context: nothing uploaded
  t->Resize(8, 2);
  EXPECT_EQ(t->pixels().size(), 8u * 2u * 4u);
  // With no GL copy to keep instead, a texture marked GPU-only keeps its pixels.
  Texture::AllowGpuOnly(true);
  t->KeepOnlyOnGpu();
  t->Update(0, 0, 1, 1, red);
  EXPECT_EQ(t->glId(), 0u);
  // The switch is static and outlives this texture, so it is put back for the tests that follow.
  Texture::AllowGpuOnly(false);
  EXPECT_FALSE(t->cpuCopyReleased());
  EXPECT_EQ(t->pixels()[0], 255);
}

// An alpha-only texture takes RGBA updates like any other but keeps one byte per pixel:
// the alpha, clipped the same way.
TEST(TextureTest, AnAlphaTextureKeepsOnlyTheAlphaOfItsUpdates) {
  auto t = Texture::CreateAlpha(4, 4);
  EXPECT_EQ(t->format(), TextureFormat::Alpha8);
  EXPECT_EQ(t->bytesPerPixel(), 1);
  ASSERT_EQ(t->pixels().size(), 16u);
  uint8_t rgba[2 * 2 * 4];
  for (int i = 0; i < 4; ++i) {
    // The colour bytes differ from the alphas 100 to 103, so keeping the wrong channel would show.
    rgba[i * 4] = 10;
    rgba[i * 4 + 1] = 20;
    rgba[i * 4 + 2] = 30;
    rgba[i * 4 + 3] = uint8_t(100 + i);
  }
  const uint64_t v0 = t->version();
  t->Update(3, 1, 2, 2, rgba);  // hangs over the right edge
  EXPECT_GT(t->version(), v0);
  auto a = [&](int x, int y) { return t->pixels()[size_t(y * 4 + x)]; };
  EXPECT_EQ(a(3, 1), 100);
  // The source is two pixels wide, so its second row starts at alpha 102; 101 and 103 fall off the
  // edge.
  EXPECT_EQ(a(3, 2), 102);
  EXPECT_EQ(a(2, 1), 0);
  // An unclipped write of x = 4 in row 1 would land at byte 1 * 4 + 4 = 8, which is this pixel.
  EXPECT_EQ(a(0, 2), 0);
  t->Resize(8, 2);
  EXPECT_EQ(t->pixels().size(), 8u * 2u);
}

}  // namespace
