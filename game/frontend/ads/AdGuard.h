#pragma once

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
class Log;
} // namespace engine

namespace game {

// Runs one entry of the ad and analytics code for a caller that must go on whatever happens inside:
// a failure (a wrapper, analytics client or in-house object the scene lacks, or anything thrown by code
// outside the game) is written to the log as the caller's fixed line followed by the reason, and the
// call returns normally.
class AdGuard {
public:
    // True when `call` finished; false when it failed and `line` was logged.
    static bool run(engine::Log& log, std::string_view line, const std::function<void()>& call,
                    const engine::GameObject* context = nullptr);
};

} // namespace game
