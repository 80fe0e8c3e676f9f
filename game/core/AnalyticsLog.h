#pragma once

#include <string>

namespace engine {
class Log;
}

namespace game {

// Writes an analytics message to the log. Analytics never stop the game: a
// failing log write is reported once more as "Analytic Error" and otherwise
// swallowed.
void logAnalytic(engine::Log& log, const std::string& message);

} // namespace game
