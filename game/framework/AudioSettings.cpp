/*
 * Builds the music list by walking kFields, keeping empty clips so that positions match the
 * fields.
 */
#include "game/framework/AudioSettings.h"

std::vector<engine::AudioClipPtr> AudioSettings::MusicList() const {
  std::vector<engine::AudioClipPtr> list;
  list.reserve(std::size(Music::kFields));
  for (Music::Field field : Music::kFields) list.push_back(music.*field);
  return list;
}
