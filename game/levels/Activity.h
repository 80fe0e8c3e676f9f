#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/EventList.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class UIManager;

// One level. Its object carries the whole level and is switched on by the
// activity manager; when enabled it announces the level's beginning after a
// delay, and it turns winning or losing into the HUD's result screens and its
// own event lists.
class Activity : public engine::Component {
public:
    int32_t Cash = 100;
    float OnInitDelayTimer = 0;
    engine::EventList OnInit;
    engine::EventList OnComplete;
    engine::EventList OnFailed;

    // Run-time state: the HUD, looked up whenever the activity is enabled.
    engine::Ref<UIManager> UI;

    static void registerType(engine::TypeRegistry& r);

    void awake() override;
    void onEnable() override;

    void Init();
    void OnActivityInit();
    void ActivityComplete(float delay);
    void ActivityComplete();
    void ActivityFailed();

private:
    engine::Routine InitAnnouncement(float delay);
    engine::Routine DelayedComplete(float delay);
    void analytic(const char* suffix);
};

} // namespace game
