#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
class AsyncOperation;
class TypeRegistry;
} // namespace engine

namespace game {

// The first screen: waits for an internet connection behind an alert, then loads
// the main menu two seconds after one is reported. Sent to the background, the game
// quits.
class Splash : public engine::Component {
public:
    engine::Ref<engine::GameObject> Alert;

    void start() override;
    void update() override;
    void onDestroy() override;
    void Quit();

    bool loadingBegun() const { return load; }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Loading(std::string scene);
    bool load = false;
    std::shared_ptr<engine::AsyncOperation> operation;
    int pauseListener_ = 0;
};

} // namespace game
