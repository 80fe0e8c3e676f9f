/*
 * Holds the first screen until the device reports a connection, then loads the main menu scene
 * asynchronously. Both start and update can begin the Loading routine; it sets the load flag
 * before its first wait, and update checks that flag so as not to begin another.
 */
#include "game/frontend/Splash.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void Splash::registerType(engine::TypeRegistry& r) {
    r.add<Splash>("Splash").field("Alert", &Splash::Alert).op("Quit", &Splash::Quit);
}

void Splash::start() {
    engine::Device& device = engine().get<engine::Device>();
    device.keepAwake(true);
    // The listener checks this reference, so a pause reported after the component is gone does not
    // quit the game.
    engine::Ref<Splash> self(this);
    pauseListener_ = device.addPauseListener([self, &device](bool paused) {
        if (paused && self) device.quit();
    });
    if (device.internetReachable())
        startRoutine(Loading("MainMenu"));
    else
        Alert->setActive(true);
}

void Splash::onDestroy() {
    // Zero means that no listener was added, as when the object is destroyed before start.
    if (pauseListener_) engine().get<engine::Device>().removePauseListener(pauseListener_);
}

void Splash::update() {
    if (!engine().get<engine::Device>().internetReachable()) {
        Alert->setActive(true);
        return;
    }
    if (!load) startRoutine(Loading("MainMenu"));
}

void Splash::Quit() {
    engine().get<engine::Device>().quit();
}

engine::Routine Splash::Loading(std::string scene) {
    load = true;
    Alert->setActive(false);
    co_await engine::Seconds(2);
    operation = world().scenes().loadSceneAsync(scene);
    while (operation && !operation->isDone())
        co_await engine::NextFrame();
}

} // namespace game
