// Material and property storage.
#include "engine/render/Material.h"

#include "engine/core/RecyclingAllocator.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Incremented before use, so the first material gets id 1.
uint64_t gNextMaterialId = 0;

// Spreads each input bit over the whole word, so that similar ids and values give unrelated
// hashes. Each step is reversible, so two different inputs never collide here.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Copies the float's bit pattern without breaking aliasing rules. The 64-bit result lets Hash
// shift it left by 32.
uint64_t Bits(float f) {
  uint32_t u;
  static_assert(sizeof(u) == sizeof(f));
  __builtin_memcpy(&u, &f, sizeof(u));
  return u;
}
}  // namespace

// --- PropertyValues --------------------------------------------------------------------

PropertyValues::Entry& PropertyValues::Slot(int id, ShaderPropertyType type) {
  // Reusing the entry keeps each id in the list at most once, which SameAs depends on.
  for (Entry& e : entries_)
    if (e.id == id) {
      // Only the type changes here; fields of the former type keep their old contents, so readers
      // must check the type before using a value.
      e.type = type;
      return e;
    }
  entries_.push_back(Entry{id, type, {}, 0, nullptr});
  return entries_.back();
}

void PropertyValues::SetColor(int id, Color c) { Slot(id, ShaderPropertyType::Color).color = c; }
void PropertyValues::SetFloat(int id, float f) { Slot(id, ShaderPropertyType::Float).value = f; }
void PropertyValues::SetTexture(int id, std::shared_ptr<Texture> t) {
  Slot(id, ShaderPropertyType::Texture).texture = std::move(t);
}

const PropertyValues::Entry* PropertyValues::Find(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

uint64_t PropertyValues::Hash() const {
  uint64_t h = 0;
  for (const Entry& e : entries_) {
    // The type is part of the seed, so one id set as a float and as a colour starts from different
    // hashes.
    uint64_t x = Mix(uint64_t(e.id) * 31 + uint64_t(e.type));
    switch (e.type) {
      case ShaderPropertyType::Color:
        // Red fills the low half of the word and green the high half, so neither overwrites the
        // other; blue and alpha follow in a second round.
        x = Mix(x ^ Bits(e.color.r) ^ (Bits(e.color.g) << 32));
        x = Mix(x ^ Bits(e.color.b) ^ (Bits(e.color.a) << 32));
        break;
      case ShaderPropertyType::Float:
        x = Mix(x ^ Bits(e.value));
        break;
      case ShaderPropertyType::Texture:
        // Hashes the texture's address, not its contents, matching the pointer comparison in
        // SameAs.
        x = Mix(x ^ uint64_t(reinterpret_cast<uintptr_t>(e.texture.get())));
        break;
    }
    h += x;  // order-insensitive
  }
  return h;
}

bool PropertyValues::SameAs(const PropertyValues& o) const {
  // With equal sizes and unique ids, finding each of our entries in `o` proves that `o` has no
  // extras, so one direction is enough. Order doesn't matter, as in Hash.
  if (entries_.size() != o.entries_.size()) return false;
  for (const Entry& e : entries_) {
    const Entry* f = o.Find(e.id);
    if (!f || f->type != e.type) return false;
    switch (e.type) {
      case ShaderPropertyType::Color:
        if (!(f->color == e.color)) return false;
        break;
      case ShaderPropertyType::Float:
        if (f->value != e.value) return false;
        break;
      case ShaderPropertyType::Texture:
        if (f->texture != e.texture) return false;
        break;
    }
  }
  return true;
}

Color MaterialPropertyBlock::GetColor(int id, Color fallback) const {
  // A value stored under another type counts as missing and gives the fallback.
  const auto* e = values_.Find(id);
  return e && e->type == ShaderPropertyType::Color ? e->color : fallback;
}

float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
  const auto* e = values_.Find(id);
  return e && e->type == ShaderPropertyType::Float ? e->value : fallback;
}

// --- Material ----------------------------------------------------------------------------

int Material::kColorId() {
  // Looked up on the first call and kept for the rest of the run.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

std::shared_ptr<Material> Material::Make() {
  // allocate_shared places the material and its reference counts in one block obtained from this
  // allocator.
  return std::allocate_shared<Material>(RecyclingAllocator<Material>(), Key{});
}

std::shared_ptr<Material> Material::Create(const Shader* shader, std::string_view name) {
  std::shared_ptr<Material> m = Make();
  // The getters use shader_ without a null check, so a null argument is replaced here and in
  // SetShader.
  m->shader_ = shader ? shader : Shader::UnlitColor();
  m->name = name;
  m->id_ = ++gNextMaterialId;
  return m;
}

std::shared_ptr<Material> Material::Copy(const Material& other) {
  std::shared_ptr<Material> m = Make();
  m->name = other.name;
  m->shader_ = other.shader_;
  // Values are copied, so later changes to one material don't reach the other, but texture entries
  // point to the same textures.
  m->values_ = other.values_;
  m->queue_ = other.queue_;
  m->blend_ = other.blend_;
  m->blendSet_ = other.blendSet_;
  // The copy takes its own id, so it can be told apart from its source.
  m->id_ = ++gNextMaterialId;
  return m;
}

void Material::SetShader(const Shader* shader) { shader_ = shader ? shader : Shader::UnlitColor(); }

Color Material::GetColor(int id) const {
  // The material's own value comes first, then the shader's default, then black. An entry of the
  // wrong type is passed over at either step.
  if (const auto* e = values_.Find(id); e && e->type == ShaderPropertyType::Color) return e->color;
  if (const auto* p = shader_->FindProperty(id); p && p->type == ShaderPropertyType::Color)
    return p->defaultColor;
  return Color::black();
}

float Material::GetFloat(int id) const {
  if (const auto* e = values_.Find(id); e && e->type == ShaderPropertyType::Float) return e->value;
  if (const auto* p = shader_->FindProperty(id); p && p->type == ShaderPropertyType::Float)
    return p->defaultFloat;
  return 0.0f;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
  // Unlike colours and floats, an unset texture has no shader default to fall back on, so callers
  // must handle null.
  if (const auto* e = values_.Find(id); e && e->type == ShaderPropertyType::Texture)
    return e->texture;
  return nullptr;
}

bool Material::HasProperty(int id) const {
  // True also for a value set on the material that its shader doesn't declare.
  return values_.Has(id) || shader_->FindProperty(id) != nullptr;
}

}  // namespace engine
