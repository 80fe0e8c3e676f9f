#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// Shows one hair style of a character at a time. The previous and next buttons
// step through the styles with wrap-around; only the confirm button stores the
// choice under "hairIndex", which the chooser shows again whenever it is enabled.
class hairSelection : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> hair;

    void onEnable() override;

    void changeHair(int32_t x);
    void selectHair();
    void updateDress();

    int32_t shownIndex() const { return currentIndex; }

    static void registerType(engine::TypeRegistry& registry);

private:
    void show(int32_t index);

    int32_t currentIndex = 0;
};

} // namespace game
