/*
 * Provides the test fixtures for the game core: an engine ready for game objects, and on top of it
 * a wired gameplay scene. Constructing EngineFixture registers the component types and opens the
 * store, which has to happen before a scene is made. GameSceneFixture adds build(), which a test
 * calls itself, usually from SetUp; it creates the objects, links them and runs no frame. Tests
 * then move time on with frames() or until() and look at the scene through the pointers kept here.
 */
#pragma once

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/GameTypes.h"
#include "game/characters/ControllerInputManager.h"
#include "game/characters/GroundMechanics.h"
#include "game/core/GameManager.h"
#include "game/levels/UIManager.h"
#include "game/narrative/CameraManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace gametest {

// An engine with a key-value store in a temporary file of its own, and frames
// of a fixed 1/60 s.
struct EngineFixture : ::testing::Test {
    // Declared first because the two references below are initialised from it; members are
    // initialised in the order of their declaration.
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::Log& log = engine.log();
    std::filesystem::path storeFile;

    EngineFixture() {
        log.setEcho(false);
        // The engine types the game core refers to, then every game type.
        engine::TypeRegistry& types = engine.types();
        engine::Animator::registerType(types);
        engine::StateHook::registerType(types);
        engine::Rigidbody::registerType(types);
        engine::Collider::registerType(types);
        engine::BoxCollider::registerType(types);
        engine::CarController::registerType(types);
        engine::MotorbikeController::registerType(types);
        engine::CanvasGroup::registerType(types);
        engine::Text::registerType(types);
        game::registerGameTypes(types);
        engine::registerEngineAssets(engine.get<engine::AssetCache>());
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for fixtures within one process. Process 4242 would use game-core-test-4242-0.db,
        // then game-core-test-4242-1.db.
        static std::atomic<int> counter{0};
        storeFile = std::filesystem::temp_directory_path() / ("game-core-test-" + std::to_string(::getpid()) +
                                                              "-" + std::to_string(counter++) + ".db");
        // The engine holds the store from here on, and store() looks it up there and dereferences
        // it unchecked, so this must have run before a test asks for it.
        engine.set(engine::KeyValueStore::open(storeFile, log));
    }
    ~EngineFixture() override {
        std::error_code ec;
        // The empty suffix stands for the store file itself, the others for files that may lie
        // beside it. A missing file is no error, and other failures go into `ec`, as an exception
        // leaving a destructor would end the test program.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(storeFile.string() + suffix, ec);
    }

    engine::KeyValueStore& store() { return *engine.find<engine::KeyValueStore>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
    // Plays frames until `seconds` of game time have passed since the start.
    void until(double seconds) {
        // The target is a point on the game clock, not a duration: until(2) after until(1) plays
        // about 60 more frames. The small tolerance avoids an extra frame when summed sixtieths
        // end up just short of the target.
        while (world.time().time + 1e-6 < seconds)
            world.step(1.0f / 60);
    }
    size_t errorsAndWarnings() {
        // Counts everything above or beside Info since the log was last cleared, so a test that
        // wants the messages of one call must clear it first.
        size_t n = 0;
        for (auto& line : engine.log().lines())
            if (line.level != engine::LogLevel::Info) ++n;
        return n;
    }
};

// A gameplay scene: the game manager, a player with three characters, a car,
// a motorbike with three riders, the camera manager and the HUD.
struct GameSceneFixture : EngineFixture {
    // The raw pointers are borrowed from the world and are never deleted here. After a test
    // destroys an object, the matching pointer must not be used again.
    game::GameManager* gm = nullptr;
    engine::GameObject* player = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* collider = nullptr;
    game::ControllerInputManager* input = nullptr;
    game::GroundMechanics* locomotion = nullptr;
    std::vector<engine::GameObject*> meshes;
    std::vector<std::shared_ptr<engine::Avatar>> avatars;
    engine::CarController* car = nullptr;
    engine::MotorbikeController* bike = nullptr;
    engine::Animator* rider = nullptr;
    std::vector<engine::GameObject*> riders;
    std::vector<std::shared_ptr<engine::Avatar>> riderAvatars;
    game::CameraManager* cameras = nullptr;
    game::UIManager* hud = nullptr;
    engine::GameObject* playerControls = nullptr;
    engine::GameObject* carControls = nullptr;
    engine::GameObject* bikeControls = nullptr;
    engine::GameObject* completePanel = nullptr;
    engine::GameObject* failedPanel = nullptr;

    // Builds the scene; `extra` adds more objects before the first frame.
    void build() {
        // Created ahead of the camera manager and the HUD, so they come into a scene that already
        // has a game manager.
        gm = world.createObject("GameManager")->addComponent<game::GameManager>();

        player = world.createObject("Player");
        player->setTag("Player");
        animator = player->addComponent<engine::Animator>();
        body = player->addComponent<engine::Rigidbody>();
        collider = player->addComponent<engine::BoxCollider>();
        input = player->addComponent<game::ControllerInputManager>();
        locomotion = player->addComponent<game::GroundMechanics>();
        // Mesh and avatar with the same index form one character, so ChangePlayer(2) is expected
        // to show meshes[2] with avatars[2]. The meshes are children of the player.
        for (int i = 0; i < 3; ++i) {
            meshes.push_back(world.createObject("Character" + std::to_string(i), player));
            avatars.push_back(std::make_shared<engine::Avatar>());
        }

        engine::GameObject* carObject = world.createObject("Car");
        carObject->addComponent<engine::Rigidbody>()->isKinematic = true; // parked
        car = carObject->addComponent<engine::CarController>();
        engine::GameObject* bikeObject = world.createObject("Bike");
        bikeObject->addComponent<engine::Rigidbody>()->isKinematic = true;
        bike = bikeObject->addComponent<engine::MotorbikeController>();
        engine::GameObject* riderObject = world.createObject("Rider", bikeObject);
        rider = riderObject->addComponent<engine::Animator>();
        bike->riderAnimator = rider;
        // Three riders to match the three characters: the stored character number is also the
        // index into both lists, so models and avatars must be added in the same order.
        for (int i = 0; i < 3; ++i) {
            riders.push_back(world.createObject("Rider" + std::to_string(i), riderObject));
            riderAvatars.push_back(std::make_shared<engine::Avatar>());
            bike->riderModels.emplace_back(riders.back());
            bike->riderAvatars.push_back(riderAvatars.back());
        }

        cameras = world.createObject("Cameras")->addComponent<game::CameraManager>();
        world.createObject("Main Camera")->addComponent<engine::CameraBrain>();

        engine::GameObject* hudObject = world.createObject("HUD");
        hud = hudObject->addComponent<game::UIManager>();
        hud->ControlsGroup = world.createObject("Controls", hudObject)->addComponent<engine::CanvasGroup>();
        playerControls = world.createObject("PlayerControls", hudObject);
        carControls = world.createObject("CarControls", hudObject);
        bikeControls = world.createObject("BikeControls", hudObject);
        completePanel = world.createObject("MissionComplete", hudObject);
        failedPanel = world.createObject("MissionFailed", hudObject);
        // The two result panels start hidden. The control groups are left as created, and it is
        // the managers' start that leaves just the on-foot controls showing.
        completePanel->setActive(false);
        failedPanel->setActive(false);
        hud->PlayerControls.emplace_back(playerControls);
        hud->CarControls.emplace_back(carControls);
        hud->BikeControls.emplace_back(bikeControls);
        hud->MissionCompletePanel = completePanel;
        hud->MissionFailedPanel = failedPanel;

        // The links are made last, once their targets exist, and still before the first frame, as
        // the manager reports an unset Player, Car or Bike when it starts.
        gm->Player = animator;
        gm->PlayerAvatars = avatars;
        for (auto* m : meshes)
            gm->PlayerMeshes.emplace_back(m);
        gm->Car = car;
        gm->Bike = bike;
    }
};

} // namespace gametest
