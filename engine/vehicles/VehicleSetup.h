#pragma once

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

class btRaycastVehicle;

namespace engine {

class Component;
class Engine;
class GameObject;
class Rigidbody;

// What the car and the motorbike share to sit on the physics world's raycast
// vehicle: the Rigidbody of their object, their parts found in their model, and
// the vehicle made for that body on first use.

// The Rigidbody on the vehicle's object; logs "<type>: the <what> needs a
// Rigidbody on its object" when there is none.
Rigidbody* vehicleBody(Component& vehicle, std::string_view type, std::string_view what);

// Each part left unset becomes the node of that name in the model on `root` or below it.
void findModelParts(GameObject& root,
                    std::initializer_list<std::pair<Ref<GameObject>*, std::string_view>> parts);

// The raycast vehicle of `body`, made with the wheels `wheels` gives the first
// time; null while the body is missing or not active and enabled.
btRaycastVehicle* raycastVehicle(Engine& engine, Rigidbody* body,
                                 const std::function<std::vector<PhysicsWorld::VehicleWheel>()>& wheels);

// The raycast vehicle of `body` if one was made, without making one.
btRaycastVehicle* existingVehicle(Engine& engine, const Rigidbody* body);

// Takes the vehicle of `body` out of the physics world, if there is one.
void removeRaycastVehicle(Engine& engine, const Rigidbody* body);

} // namespace engine
