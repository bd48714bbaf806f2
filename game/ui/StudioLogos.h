// StudioLogos: the two studio idents of the start-up screen, built from the UI's own
// shapes and text: the publisher's ("Tarnwick": an emblem over a spaced wordmark) and the
// developer's ("Dunmor": a mark beside a heavy wordmark).
#pragma once

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace studiologos {

/// Builds the publisher's logo under parent, centred; returns its root image.
engine::Image* BuildTarnwick(engine::Transform* parent);
/// Builds the developer's logo under parent, centred; returns its root image.
engine::Image* BuildDunmor(engine::Transform* parent);

}  // namespace studiologos
