/*
 * Calls a function inside a try block and turns whatever it throws into one error line and a false
 * result, so the caller can carry on.
 */
#include "game/frontend/ads/AdGuard.h"

#include "engine/core/Log.h"

#include <exception>
#include <string>

namespace game {

bool AdGuard::run(engine::Log& log, std::string_view line, const std::function<void()>& call,
                  const engine::GameObject* context) {
    std::string reason;
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "a failure from outside the game";
    }
    log.error(std::string(line) + " (" + reason + ")", context);
    return false;
}

} // namespace game
