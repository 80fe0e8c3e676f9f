/*
 * Sets the alert's visibility from the device's reachability on each update and offers an
 * operation that quits.
 */
#include "game/frontend/internetChecker.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void internetChecker::registerType(engine::TypeRegistry& r) {
    r.add<internetChecker>("internetChecker")
        .field("AlertCanvas", &internetChecker::AlertCanvas)
        .op("Quit", &internetChecker::Quit);
}

void internetChecker::update() {
    // Written in both directions, so the alert goes away by itself once the connection returns.
    AlertCanvas->setActive(!engine().get<engine::Device>().internetReachable());
}

void internetChecker::Quit() {
    engine().get<engine::Device>().quit();
}

} // namespace game
