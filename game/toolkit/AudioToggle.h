#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

#include <memory>
#include <vector>

namespace engine {
class Sprite;
class TypeRegistry;
} // namespace engine

namespace game {

// The sound on/off button. Off sets the engine's listener volume to 0, on
// sets it back to 1; both mute the music object tagged "BGM", which stays
// muted until the music is played again. The state is not stored: every
// toggle starts believing sound is on.
class AudioToggle : public engine::Component {
public:
    engine::Ref<engine::Button> ToggleButton;
    // 0: sound on, 1: sound off.
    std::vector<std::shared_ptr<engine::Sprite>> ToggleButtonSprite;

    // Run-time.
    bool soundToggle = true;

    void Toggle();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
