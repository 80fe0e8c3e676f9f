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

// The sound on/off button. Off sets the engine's listener volume to 0 and mutes
// the music object tagged "BGM"; on sets the volume back to 1 and unmutes the
// music. The button starts as the sound is (the listener volume outlasts a scene
// load; the settings page keeps it in the store).
class AudioToggle : public engine::Component {
public:
    engine::Ref<engine::Button> ToggleButton;
    // 0: sound on, 1: sound off.
    std::vector<std::shared_ptr<engine::Sprite>> ToggleButtonSprite;

    // Run-time.
    bool soundToggle = true;

    void Toggle();
    void start() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void showSprite();
};

} // namespace game
