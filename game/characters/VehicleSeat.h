#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
class TypeRegistry;
} // namespace engine

namespace game {

// Seats the player in a vehicle and lets them out again, for level wiring
// around the game manager's hand-off (which neither moves nor hides the
// player): GetIn places the player on the seat with SetPlayerRotationAndPosition,
// hangs them under it so they ride along and plays the seated state; GetOut
// detaches them with UnParent and stands them at the first exit with room,
// facing the way the vehicle faces, on their feet again (and leaves a player
// who is not seated here alone). A button to get in
// shows while the player is on foot within reach of the vehicle.
class VehicleSeat : public engine::Component {
public:
    // Where the player sits; left unset, the object named SeatNode below this one
    // (a node of the vehicle's model).
    engine::Ref<engine::GameObject> Seat;
    std::string SeatNode = "Seat_Driver";
    // The player's animator states while seated and once out.
    std::string SeatState = "Drive";
    std::string FootState = "Grounded";
    // Places to get out, in the vehicle's frame, tried in order: beside the
    // driver's door, the other side, behind.
    std::vector<engine::Vec3> Exits{{-1.7f, 0, 0.3f}, {1.7f, 0, 0.3f}, {0, 0, -3.3f}};
    // The radius of the room a standing player needs.
    float Room = 0.35f;
    // Shown while the player is on foot (neither driving nor riding) within
    // Reach metres of the vehicle; its event list gets them in.
    engine::Ref<engine::GameObject> GetInButton;
    float Reach = 3.5f;

    void GetIn();
    void GetOut();

    void update() override;

    bool seated() const { return seated_; }
    // The exit the player last got out by (an index into Exits), -1 for none.
    int lastExit() const { return lastExit_; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::GameObject* seat();
    engine::GameObject* player();
    // Whether a player fits standing at `spot` (world); `ground` gets the floor's height.
    bool hasRoom(engine::Vec3 spot, float& ground);
    void play(const std::string& state);

    bool seated_ = false;
    int lastExit_ = -1;
};

} // namespace game
