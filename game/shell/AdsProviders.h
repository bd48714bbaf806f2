// The built-in ads providers the facade makes at Init, by kind, and the placeholder canvas
// handed to the placeholder provider.
#pragma once

#include <memory>
#include <string>

#include "game/shell/AdsTypes.h"

class AdvertisingHandler;

namespace AdsProviders {

/// A new provider object for the kind, or null when this build has none for it.
std::unique_ptr<AdvertisingHandler> Make(AdvertisingModules kind);

/// Makes a copy of the placeholder canvas template (at the origin, scale one, kept across
/// scenes), initialises its controller with the banner edge and hands it to the provider.
/// False when the template or its controller is missing, or the provider takes none.
bool AttachDummyCanvas(AdvertisingHandler& dummy, const std::string& templateName, BannerPosition position);

}  // namespace AdsProviders
