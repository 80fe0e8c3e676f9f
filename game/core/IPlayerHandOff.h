#pragma once

namespace game {

// A part of the scene that follows the player between walking, driving the
// car and riding the motorbike: the game manager's hand-offs tell it, the
// cameras first and then the HUD, without knowing their classes.
class IPlayerHandOff {
public:
    // Which part it is; one of each is told, in this order.
    enum class Role { Cameras, Hud };

    virtual ~IPlayerHandOff() = default;
    virtual Role handOffRole() const = 0;
    virtual void Drive(bool isDrive) = 0;
    virtual void Ride(bool isRide) = 0;
};

} // namespace game
