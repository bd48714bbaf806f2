#include "game/shell/GlobalSave.h"

#include <chrono>
#include <cstdint>
#include <algorithm>

namespace {

// Calls unit(u) for each UTF-16 code unit of the UTF-8 text, in order, until it returns
// false; a malformed sequence gives U+FFFD. Streams, so hashing a name needs no buffer.
template <class F> void ForEachUtf16Unit(const std::string& s, F unit) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1Fu; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0Fu; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07u; extra = 3; }
    else { if (!unit(char16_t(0xFFFD))) return; ++i; continue; }
    bool ok = i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) { if (!unit(char16_t(0xFFFD))) return; ++i; continue; }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      if (!unit(char16_t(0xD800 + (cp >> 10)))) return;
      if (!unit(char16_t(0xDC00 + (cp & 0x3FF)))) return;
    } else {
      if (!unit(char16_t(cp))) return;
    }
  }
}

}  // namespace

int GlobalSave::NameHash(const std::string& uniqueName) {
  // Two interleaved djb2-style accumulators over the UTF-16 units, taken in pairs; a unit
  // of value 0 ends the text.
  uint32_t h1 = 5381, h2 = 5381;
  bool second = false;
  ForEachUtf16Unit(uniqueName, [&](char16_t u) {
    if (u == 0) return false;
    (second ? h2 : h1) = ((second ? h2 : h1) * 33u) ^ uint32_t(u);
    second = !second;
    return true;
  });
  return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

namespace {
// CopyInto's scratch lists; they keep their storage between saves.
thread_local std::vector<GlobalSave::Entry> tSpare;
thread_local std::vector<std::pair<const SavedDataContainer*, GlobalSave::Entry>> tCopied;
// Room for the records a game keeps (kRecordRoom) is set aside at load, so the first save
// of a session (at the first game over) neither regrows the lists nor the scratch.
}  // namespace

void GlobalSave::Init(float t) {
  saveObjectsList.reserve(std::max(kRecordRoom, saveObjects.size()));
  saveObjectsList.assign(saveObjects.begin(), saveObjects.end());
  saveObjects.reserve(kRecordRoom);
  tSpare.reserve(2 * kRecordRoom);
  tCopied.reserve(kRecordRoom);
  for (auto& entry : saveObjectsList) entry->ClearRestored();
  lastFlushTime = t;
  time = t;
}

void GlobalSave::Flush() {
  saveObjects = saveObjectsList;  // shares the entries
  for (auto& entry : saveObjectsList) entry->Flush();
  gameTime += time - lastFlushTime;
  lastFlushTime = time;
  lastExitTime = std::chrono::system_clock::now();
}

void GlobalSave::Info() const {
  for (const auto& entry : saveObjectsList) {
    engine::Log::Info("Hash: " + std::to_string(entry->Hash()));
    const ISaveObject* live = entry->SaveObject();
    engine::Log::Info("Save Object: " + (live ? live->ToJson().dump() : entry->Json()));
  }
}

std::shared_ptr<const GlobalSave> GlobalSave::StoredCopy() const {
  auto copy = std::make_shared<GlobalSave>();
  CopyInto(*copy);
  return copy;
}

void GlobalSave::CopyInto(GlobalSave& out) const {
  std::vector<Entry> none;
  CopyInto(out, none);
}

void GlobalSave::CopyInto(GlobalSave& out, std::vector<Entry>& spares) const {
  out.buildId.assign(buildId);
  out.levelId = levelId;
  out.gameTime = gameTime;
  out.lastExitTime = lastExitTime;
  out.lastFlushTime = lastFlushTime;
  out.time = time;
  // The copy's old entries are refilled; scratch lists keep their storage between saves.
  std::vector<Entry>& spare = tSpare;
  std::vector<std::pair<const SavedDataContainer*, Entry>>& copied = tCopied;
  spare.clear();
  copied.clear();
  for (const std::vector<Entry>* list : {&out.saveObjects, &out.saveObjectsList})
    for (const Entry& e : *list)
      if (e && std::find(spare.begin(), spare.end(), e) == spare.end()) spare.push_back(e);
  out.saveObjects.clear();
  out.saveObjectsList.clear();
  // Copy each distinct entry once, so entries shared by the two arrays stay shared.
  auto copyOf = [&](const Entry& e) -> Entry {
    if (!e) return nullptr;
    for (const auto& [from, to] : copied)
      if (from == e.get()) return to;
    Entry to;
    if (!spare.empty()) {
      to = std::move(spare.back());
      spare.pop_back();
    } else if (!spares.empty()) {
      to = std::move(spares.back());
      spares.pop_back();
    } else {
      to = std::make_shared<SavedDataContainer>();
    }
    to->CopyStoredFrom(*e);
    copied.emplace_back(e.get(), to);
    return to;
  };
  out.saveObjects.reserve(saveObjects.size());
  for (const Entry& e : saveObjects) out.saveObjects.push_back(copyOf(e));
  out.saveObjectsList.reserve(saveObjectsList.size());
  for (const Entry& e : saveObjectsList) out.saveObjectsList.push_back(copyOf(e));
  // Entries the copy no longer needs go back to the pool rather than to the heap.
  for (Entry& e : spare) spares.push_back(std::move(e));
  spare.clear();
  copied.clear();
}

void GlobalSave::AddSpareEntries(std::vector<Entry>& pool, size_t n) {
  pool.reserve(pool.size() + n);
  for (size_t i = 0; i < n; ++i) {
    auto e = std::make_shared<SavedDataContainer>();
    e->ReserveText();
    pool.push_back(std::move(e));
  }
}

std::shared_ptr<GlobalSave> GlobalSave::MakeStoredCopyRoom() {
  auto copy = std::make_shared<GlobalSave>();
  copy->saveObjects.reserve(kRecordRoom);
  copy->saveObjectsList.reserve(kRecordRoom);
  return copy;
}
