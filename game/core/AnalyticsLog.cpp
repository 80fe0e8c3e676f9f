#include "game/core/AnalyticsLog.h"

#include "engine/core/Log.h"

namespace game {

void logAnalytic(engine::Log& log, const std::string& message) {
    try {
        log.info(message);
    } catch (...) {
        try {
            log.info("Analytic Error");
        } catch (...) {
            // The log cannot be written at all: nothing is left to report to.
        }
    }
}

} // namespace game
