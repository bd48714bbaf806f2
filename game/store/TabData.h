// TabData: one tab of the skin store: its button label, the kind of products it holds,
// how the store page previews them and the colours of its page.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectName.h"

enum class TabType : int { Skin = 0, Gold = 1 };
enum class PreviewType : int { Preview_2D = 0, Preview_3D = 1 };

/// Name of a tab type as the selection save objects use it ("Skin", "Gold").
const char* TabTypeName(TabType type);

class TabData {
 public:
  using SimpleTabDelegate = std::function<void(TabData*)>;

  // Texts in recycled memory: the database is read anew for every game scene.
  engine::ObjectName uniqueId;
  /// Locale key of the text shown on the tab button.
  engine::ObjectName name;
  TabType type = TabType::Skin;
  PreviewType previewType = PreviewType::Preview_2D;
  /// Template whose root carries a StorePreview3D (used when previewType is Preview_3D).
  engine::Template previewPrefab;
  engine::Color backgroundColor = engine::Color::white();
  engine::Color productBackgroundColor = engine::Color::white();

  const engine::ObjectName& UniqueId() const { return uniqueId; }
  const engine::ObjectName& Name() const { return name; }
  TabType Type() const { return type; }
  PreviewType GetPreviewType() const { return previewType; }
  const engine::Template& PreviewPrefab() const { return previewPrefab; }
  engine::Color BackgroundColor() const { return backgroundColor; }
  engine::Color ProductBackgroundColor() const { return productBackgroundColor; }
};
