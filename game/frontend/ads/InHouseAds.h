#pragma once

#include <cstddef>
#include <initializer_list>

namespace engine {
class GameObject;
}

namespace game {

// The in-house ad objects of the scenes ("Big", "Ban", "IH_Complete"), found by name
// among the active objects when used, and their children by position.
struct InHouseAds {
    // The active object `name`, then child by child along `path`. Throws
    // engine::MissingReference naming what is missing.
    static engine::GameObject& find(const char* name, std::initializer_list<size_t> path = {});
    // The full-screen image: "Big" child 1 and its inner image, both switched on.
    static void showFullScreenImage();
};

} // namespace game
