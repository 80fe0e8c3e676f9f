#pragma once

#include <memory>

namespace engine {
class AudioClip;
class Component;
} // namespace engine

namespace game {

// The click sound of the menus and the HUD: played once through the audio
// source on the owner's own object; no clip means silent.
void PlayButtonSound(const engine::Component& owner, const std::shared_ptr<engine::AudioClip>& clip);

} // namespace game
