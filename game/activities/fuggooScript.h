#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// A balloon-filling station: switches the scene between the filling view
// (close-up camera and the station's balloon) and the play view (controls and
// the filled balloon in hand), and shows the basket's balloons one by one.
class fuggooScript : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerControls;
    engine::Ref<engine::GameObject> baloonInplayerHand;
    engine::Ref<engine::GameObject> balloonCamera;
    engine::Ref<engine::GameObject> baloonObject;
    engine::Ref<engine::GameObject> turnThisOn;
    std::vector<engine::Ref<engine::GameObject>> balloonsInBasket;

    void balloonFilled(int32_t x);
    void turnBalloonOn();

    bool inPlayView() const { return yes; }

    static void registerType(engine::TypeRegistry& registry);

private:
    bool yes = false;
    int32_t balIndex = 0;
};

} // namespace game
