/*
 * Exercises GameManager against a small but complete scene: start-up, the initialisation list,
 * hand-offs between walking, car and bike, character choice, HUD focus, analytics and ad requests.
 * SetUp builds the scene without running a frame, so a test can still change flags, references or
 * the device before the managers start; stepping the world is what lets the start code run. Tests
 * then call the manager directly and read the effect off the player, vehicles, cameras, HUD,
 * key-value store and log. Several of them clear the log just before the call under test, so that
 * the messages they count or search for come from that call alone.
 */
#include "GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/SaveManager.h"
#include "game/frontend/AddsCalling.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"
#include "tests/support/AdWrappers.h"

#include <functional>
#include <stdexcept>

using namespace engine;
using namespace game;

namespace {

// A manager that follows the creation rule and records when it initialises.
struct InitProbe : Component, ManagerSingleton<InitProbe> {
    // With the flag cleared the probe stays off the game manager's list, and since it has no start
    // of its own, Init then never runs and its name cannot appear in the recorded order.
    bool InitFromGameManager = true;
    std::vector<std::string>* order = nullptr;
    void awake() override {
        claim(this);
        GameManager::EnlistInit<&InitProbe::Init>(this);
    }
    // Uses the pointer without a check, so a test must set `order` before the first frame. Setting
    // it after addComponent is early enough, because awake does not touch it.
    void Init() { order->push_back(gameObject().name()); }
};

struct GameManagerTest : gametest::GameSceneFixture {
    void SetUp() override { build(); }

    // A manager made off-line so its flag is set before its creation callback.
    template <class T> T* detachedManager(const std::string& name, bool initFromGameManager) {
        GameObject* o = world.createDetached(name);
        T* m = o->addComponent<T>();
        // This has to come before addLoaded, which brings the object into the world. Written
        // afterwards, the flag would be too late: an InitProbe would already have enlisted itself
        // with the default of true.
        m->InitFromGameManager = initFromGameManager;
        world.addLoaded({o});
        return m;
    }
};

TEST_F(GameManagerTest, SceneStartPutsThePlayerOnFoot) {
    // One step is enough to run the manager's start, and everything below is the state that start
    // leaves behind: the player has the controls and both vehicles ignore input.
    frames(1);
    EXPECT_EQ(input, gm->Controller.get());
    EXPECT_FALSE(gm->Mobile);
    EXPECT_EQ(60, world.time().targetFrameRate);
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(bike->activeControl);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(input->CanControl);
    EXPECT_TRUE(locomotion->enabled());
    EXPECT_TRUE(cameras->MainCameraLive);
    EXPECT_FALSE(cameras->CarCameraLive || cameras->BikeCameraLive);
    EXPECT_TRUE(playerControls->activeSelf());
    EXPECT_FALSE(carControls->activeSelf() || bikeControls->activeSelf());
    EXPECT_FALSE(gm->PlayerisDriving || gm->PlayerisRiding);
    // The fixture sets every reference the start code complains about, so a single warning here
    // means the scene or the start code has changed.
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(GameManagerTest, AnUnsetSceneReferenceIsReportedByName) {
    struct Case {
        const char* field;
        std::function<void(GameManager&)> unset;
    };
    const Case cases[] = {
        {"Player", [](GameManager& g) { g.Player.reset(); }},
        {"Car", [](GameManager& g) { g.Car.reset(); }},
        {"Bike", [](GameManager& g) { g.Bike.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // A second manager is used for each case, next to the fixture's own complete one. Its
        // references can be filled in after addComponent because they are checked at start, in the
        // frame that follows.
        GameObject* object = world.createObject("Other");
        auto* other = object->addComponent<GameManager>();
        other->Player = animator;
        other->Car = car;
        other->Bike = bike;
        c.unset(*other);
        // Clearing here leaves just the messages of the next frame, so the last line can be taken
        // as the report about the reference this case removed.
        log.clear();
        frames(1);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(std::string::npos,
                  log.lines().back().text.find(std::string("GameManager: ") + c.field + " is not set"));
        // Removed at once, so the incomplete manager of one case is not around while the next case
        // is running.
        world.destroyImmediate(object);
    }
}

TEST_F(GameManagerTest, MobileFollowsTheDevice) {
    engine.get<Device>().setMobile(true);
    frames(1);
    EXPECT_TRUE(gm->Mobile);
}

TEST_F(GameManagerTest, InitialisationListRunsOnceAtStartInCreationOrder) {
    std::vector<std::string> order;
    for (const char* name : {"First", "Second", "Third"})
        world.createObject(name)->addComponent<InitProbe>()->order = &order;
    auto* selfStarting = detachedManager<InitProbe>("SelfStarting", false);
    // The probe gets a valid list even though it must not write to it. If it were initialised by
    // mistake, the comparison below would show its name instead of the test crashing on a null
    // pointer.
    selfStarting->order = &order;
    EXPECT_TRUE(order.empty()) << "nothing initialises before the game manager starts";
    // Five frames rather than one: a list that ran again on later frames would leave more than
    // three names in `order`.
    frames(5);
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), order);
}

TEST_F(GameManagerTest, ManagersCreatedBeforeTheGameManagerFindItBySearch) {
    // A fresh scene where the manager's object comes before the game manager's.
    GameObject* old = &gm->gameObject();
    // The fixture's pointer is cleared because its object is about to be destroyed; `old` was
    // taken first so that the object can still be reached.
    gm = nullptr;
    world.destroyImmediate(old);
    std::vector<std::string> order;
    GameObject* probeObject = world.createDetached("Early");
    probeObject->addComponent<InitProbe>()->order = &order;
    GameObject* gmObject = world.createDetached("GameManager2");
    auto* second = gmObject->addComponent<GameManager>();
    second->Player = animator;
    second->Car = car;
    second->Bike = bike;
    // The order in this list is the point of the test: the probe comes into the world ahead of the
    // manager it has to enlist with. Both objects are built detached so that they are complete
    // before either is added.
    world.addLoaded({probeObject, gmObject});
    frames(2);
    EXPECT_EQ((std::vector<std::string>{"Early"}), order);
}

TEST_F(GameManagerTest, ManagersWithTheFlagClearedAreNotOnTheList) {
    auto* camerasSelf = detachedManager<CameraManager>("SelfCameras", false);
    auto* save = detachedManager<SaveManager>("Save", false);
    auto* label = world.createObject("CashLabel")->addComponent<Text>();
    // A marker text that no manager would write, so any initialisation of the save manager that
    // fills in its cash label becomes visible.
    label->text = "untouched";
    save->Cashtxt.emplace_back(label);
    auto* activities = detachedManager<ActivityManager>("Activities", false);
    GameObject* container = world.createObject("Levels");
    activities->Activities = container;
    GameObject* level = world.createObject("Level0", container);
    level->addComponent<Activity>();
    frames(3);
    // The camera manager is the contrast to the other two: it picks up its game manager although
    // it is not on the list, while the cash label keeps its text and no current activity is
    // chosen.
    EXPECT_EQ(gm, camerasSelf->gameManager.get()) << "initialised at its own start";
    EXPECT_EQ("untouched", label->text);
    EXPECT_FALSE(level->activeSelf());
    EXPECT_EQ(nullptr, activities->CurrentACtivity.get());
}

TEST_F(GameManagerTest, VehicleHandOffAndBack) {
    // Describes a vehicle through callbacks, so that car and bike go through identical checks
    // although they use different calls and flags. The callbacks read the live objects each time
    // they are called, not values saved when the table was built.
    struct Case {
        const char* name;
        std::function<void(bool)> handOff;
        std::function<bool()> vehicleTakesInput;
        std::function<bool()> vehicleCameraLive;
        GameObject* controls;
        std::function<bool()> state;
    };
    frames(1);
    const Case cases[] = {
        {"drive", [&](bool on) { gm->Drive(on); }, [&] { return car->canControl; },
         [&] { return cameras->CarCameraLive; }, carControls, [&] { return gm->PlayerisDriving; }},
        {"ride", [&](bool on) { gm->Ride(on); }, [&] { return bike->activeControl; },
         [&] { return cameras->BikeCameraLive; }, bikeControls, [&] { return gm->PlayerisRiding; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured on foot at the top of each pass, as the number depends on what else is
        // registered. With 3 entries here, the list must have 2 while seated and 3 again after the
        // return. Locomotion must be in it, or the unsigned subtraction below would wrap around.
        size_t fixedOnFoot = gm->m_FixedTickUpdate.size();
        c.handOff(true);
        EXPECT_TRUE(c.vehicleTakesInput());
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(collider->enabled());
        EXPECT_FALSE(input->CanControl);
        EXPECT_FALSE(locomotion->enabled());
        EXPECT_EQ(fixedOnFoot - 1, gm->m_FixedTickUpdate.size()) << "locomotion left the physics-step list";
        EXPECT_TRUE(c.vehicleCameraLive());
        EXPECT_FALSE(cameras->MainCameraLive);
        EXPECT_TRUE(c.controls->activeSelf());
        EXPECT_FALSE(playerControls->activeSelf());
        EXPECT_TRUE(c.state());

        // Giving the player back must undo every effect checked above. It also puts the scene back
        // on foot, which the next case takes as its starting point.
        c.handOff(false);
        EXPECT_FALSE(c.vehicleTakesInput());
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(collider->enabled());
        EXPECT_TRUE(input->CanControl);
        EXPECT_TRUE(locomotion->enabled());
        EXPECT_EQ(fixedOnFoot, gm->m_FixedTickUpdate.size());
        EXPECT_FALSE(c.vehicleCameraLive());
        EXPECT_TRUE(cameras->MainCameraLive);
        EXPECT_FALSE(c.controls->activeSelf());
        EXPECT_TRUE(playerControls->activeSelf());
        EXPECT_FALSE(c.state());
    }
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(GameManagerTest, AHandOffWithoutCamerasOrHudStillMovesThePlayer) {
    frames(1);
    // First the cameras go, then the HUD as well.
    std::vector<std::pair<GameObject*, const char*>> gone = {{&cameras->gameObject(), "no CameraManager"},
                                                             {&hud->gameObject(), "no UIManager"}};
    for (size_t missing = 1; missing <= gone.size(); ++missing) {
        SCOPED_TRACE(gone[missing - 1].second);
        world.destroyImmediate(gone[missing - 1].first);
        for (bool driving : {true, false}) {
            log.clear();
            // Drive and Ride are both called with the same value, so both vehicles end up in the
            // same state and each pass contains two hand-offs. With one manager missing that gives
            // 2 warnings, with both missing 4.
            gm->Drive(driving);
            gm->Ride(driving);
            EXPECT_EQ(driving, car->canControl);
            EXPECT_EQ(driving, bike->activeControl);
            EXPECT_EQ(driving, body->isKinematic);
            EXPECT_EQ(!driving, input->CanControl);
            EXPECT_EQ(driving, gm->PlayerisDriving && gm->PlayerisRiding);
            // Each hand-off names every manager it could not reach, once.
            EXPECT_EQ(2 * missing, errorsAndWarnings());
            for (size_t i = 0; i < missing; ++i) {
                // The total alone could hide one manager being named twice and the other not at
                // all, so the lines are also counted per manager: one from Drive and one from Ride
                // make 2.
                size_t naming = 0;
                for (const auto& line : log.lines())
                    naming += line.text.find(gone[i].second) != std::string::npos;
                EXPECT_EQ(2u, naming) << gone[i].second;
            }
        }
    }
}

// The hand-off reaches whatever cameras and HUD the scene has now: without
// them it warns and goes on; a replaced HUD is found again.
TEST_F(GameManagerTest, HandOffWithoutCamerasOrHudWarnsAndFindsReplacements) {
    frames(1);
    world.destroyImmediate(&cameras->gameObject());
    world.destroyImmediate(&hud->gameObject());
    log.clear();
    gm->Drive(true);
    EXPECT_TRUE(gm->PlayerisDriving);
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(log.contains("GameManager: no CameraManager in the scene to switch to the car camera"));
    EXPECT_TRUE(log.contains("GameManager: no UIManager in the scene to show the car controls"));
    gm->Drive(false);

    auto* laterHud = world.createObject("LaterHUD")->addComponent<game::UIManager>();
    GameObject* bikeButtons = world.createObject("BikeButtons");
    // Starts hidden, so finding it active after Ride proves that the new HUD was reached. No frame
    // runs between its creation and the hand-off.
    bikeButtons->setActive(false);
    laterHud->BikeControls.emplace_back(bikeButtons);
    // Drops the messages of the earlier drive, when there was no HUD, so that the last check
    // concerns this ride alone.
    log.clear();
    gm->Ride(true);
    EXPECT_TRUE(bikeButtons->activeSelf());
    EXPECT_TRUE(log.contains("GameManager: no CameraManager in the scene to switch to the bike camera"));
    EXPECT_FALSE(log.contains("GameManager: no UIManager in the scene to show the bike controls"));
}

TEST_F(GameManagerTest, RideSeatsTheStoredCharacterOnTheBike) {
    frames(1);
    store().setInt(Keys::CurrentPlayer, 1);
    // Puts a different avatar in the seat first, so that the change to the stored character 1 can
    // be seen.
    rider->avatar = riderAvatars[0];
    gm->Ride(true);
    EXPECT_EQ(riderAvatars[1], rider->avatar);
    EXPECT_EQ((std::vector<bool>{false, true, false}),
              (std::vector<bool>{riders[0]->activeSelf(), riders[1]->activeSelf(), riders[2]->activeSelf()}));

    // A stored character the bike has no rider for leaves the seat empty.
    store().setInt(Keys::CurrentPlayer, 7);
    // Index 7 is outside the three riders 0 to 2. The ride still goes ahead: only the avatar and
    // the models are cleared.
    gm->Ride(true);
    EXPECT_EQ(nullptr, rider->avatar);
    EXPECT_FALSE(riders[0]->activeSelf() || riders[1]->activeSelf() || riders[2]->activeSelf());
    EXPECT_TRUE(gm->PlayerisRiding);
}

TEST_F(GameManagerTest, ABikeWithoutRiderModelsKeepsItsRider) {
    // Only the models are removed; the list of rider avatars stays filled. An empty model list is
    // therefore enough to leave the rider's own avatar alone.
    bike->riderModels.clear();
    rider->avatar = riderAvatars[2];
    frames(1);
    gm->Ride(true);
    EXPECT_EQ(riderAvatars[2], rider->avatar);
}

TEST_F(GameManagerTest, ChangePlayerShowsExactlyTheChosenCharacter) {
    frames(1);
    gm->ChangePlayer(2);
    EXPECT_EQ(2, store().getInt(Keys::CurrentPlayer));
    EXPECT_EQ(avatars[2], animator->avatar);
    EXPECT_EQ((std::vector<bool>{false, false, true}),
              (std::vector<bool>{meshes[0]->activeSelf(), meshes[1]->activeSelf(), meshes[2]->activeSelf()}));

    // The two nearest invalid indexes for three characters: one past the end and one below zero.
    // Each must leave the stored choice, avatar and mesh at 2 and log one message, which makes the
    // 2 counted after the loop.
    for (int bad : {3, -1}) {
        gm->ChangePlayer(bad);
        EXPECT_EQ(2, store().getInt(Keys::CurrentPlayer));
        EXPECT_EQ(avatars[2], animator->avatar);
        EXPECT_TRUE(meshes[2]->activeSelf());
    }
    EXPECT_EQ(2u, errorsAndWarnings());
}

TEST_F(GameManagerTest, SetControllsReachesThePlayerInput) {
    frames(1);
    gm->SetControlls(false);
    EXPECT_FALSE(input->CanControl);
    // Ending focus switches the same input back on, although it was the game manager and not the
    // HUD that switched it off.
    hud->Focus(false);
    EXPECT_TRUE(input->CanControl);
}

// Focus ending gives back the controls of the mode the player is in: seated
// in a vehicle, the on-foot input stays off (its steering would turn her).
TEST_F(GameManagerTest, FocusEndingRestoresTheControlsOfTheCurrentMode) {
    enum class Mode { OnFoot, Driving, Riding };
    for (Mode mode : {Mode::OnFoot, Mode::Driving, Mode::Riding}) {
        SCOPED_TRACE(static_cast<int>(mode));
        frames(1);
        // Both calls are made in every mode, at most one of them with true, so each pass also
        // leaves the vehicle of the pass before it.
        gm->Drive(mode == Mode::Driving);
        gm->Ride(mode == Mode::Riding);
        hud->Focus(true);
        EXPECT_FALSE(input->CanControl);
        EXPECT_FALSE(car->canControl) << "no steering while focused";
        EXPECT_FALSE(bike->activeControl);
        hud->Focus(false);
        // Exactly one of the three may take input again. While driving, for example, the car does
        // and both the on-foot input and the bike stay off.
        EXPECT_EQ(mode == Mode::OnFoot, input->CanControl);
        EXPECT_EQ(mode == Mode::Driving, car->canControl);
        EXPECT_EQ(mode == Mode::Riding, bike->activeControl);
    }
    gm->Drive(false);
    gm->Ride(false);
    EXPECT_TRUE(input->CanControl);
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(GameManagerTest, CallsBeforeTheSceneStartsFindThePlayerInput) {
    // Something focuses the HUD, or hands the player to the car, before the
    // game manager's start has taken the controller from the player.
    ASSERT_EQ(nullptr, gm->Controller.get());
    hud->Focus(true);
    EXPECT_EQ(input, gm->Controller.get());
    EXPECT_FALSE(input->CanControl);
    // Returns to the state before start, so that Drive has to find the input itself instead of
    // using what Focus found.
    gm->Controller.reset();
    gm->Drive(true);
    EXPECT_EQ(input, gm->Controller.get());
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(car->canControl);
    EXPECT_EQ(0u, errorsAndWarnings());
}

TEST_F(GameManagerTest, PlacingAndDetaching) {
    frames(1);
    GameObject* holder = world.createObject("Holder");
    // The marker sits under a moved parent so that local and world positions differ: 10 + 1 gives
    // x = 11 in the world, where copying the local position would give 1.
    holder->transform().setPosition({10, 0, 0});
    GameObject* marker = world.createObject("Marker", holder);
    marker->transform().setLocalPosition({1, 2, 3});
    marker->transform().setLocalEulerAngles({0, 90, 0});

    gm->SetPlayerRotationAndPosition(&marker->transform());
    Vec3 p = player->transform().position();
    EXPECT_NEAR(11, p.x, 1e-4);
    EXPECT_NEAR(2, p.y, 1e-4);
    EXPECT_NEAR(3, p.z, 1e-4);
    EXPECT_NEAR(90, player->transform().eulerAngles().y, 1e-3);

    // Detaching must keep the world pose, so the marker stays at x = 11 and a heading of 90 rather
    // than falling back to its local x of 1.
    gm->UnParent(&marker->transform());
    EXPECT_EQ(nullptr, marker->parent());
    EXPECT_NEAR(11, marker->transform().position().x, 1e-4);
    EXPECT_NEAR(90, marker->transform().eulerAngles().y, 1e-3);

    gm->TimeScale(0);
    EXPECT_EQ(0, world.time().timeScale);
}

TEST_F(GameManagerTest, GoogleAnalyticWritesTheMessageAndNeverFails) {
    gm->GoogleAnalytic("");
    EXPECT_EQ(1u, log.count(""));
    gm->GoogleAnalytic("Level1 Activity Start");
    EXPECT_TRUE(log.contains("Level1 Activity Start"));

    // Throws for this one text only, so the "Analytic Error" line that reports the failure still
    // gets through the same sink.
    int sink = log.addSink([](const LogLine& line) {
        if (line.text == "unwritable") throw std::runtime_error("disk full");
    });
    EXPECT_NO_THROW(gm->GoogleAnalytic("unwritable"));
    EXPECT_TRUE(log.contains("Analytic Error"));
    log.removeSink(sink);
}

TEST_F(GameManagerTest, AdRequestsLogAndSwallowFailures) {
    enum Failure { None, Exception, Foreign };
    struct Case {
        const char* name;
        std::function<void()> request;
        Failure failure;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Nothing is ready and no fallback is allowed ("Show_Ads" and "POP" are 0): the
        // interstitial goes to the video network, which has nothing.
        {"interstitial",
         [&] { gm->ShowAdds(); },
         None,
         {"ShowingAdd", "Unable to show ad. The ad placement zone video is not ready."}},
        {"interstitial failing", [&] { gm->ShowAdds(); }, Exception, {"ShowingAdd", "ShowAdds"}},
        {"interstitial failing oddly", [&] { gm->ShowAdds(); }, Foreign, {"ShowingAdd", "ShowAdds"}},
        {"rewarded", [&] { gm->RewardedAds(); }, None, {"ShowingRewardedVideo"}},
        {"rewarded failing", [&] { gm->RewardedAds(); }, Exception, {"ShowingRewardedVideo", "RewardedAds"}},
        {"rewarded failing oddly",
         [&] { gm->RewardedAds(); },
         Foreign,
         {"ShowingRewardedVideo", "RewardedAds"}},
    };
    test_support::AdWrappers ads(world);
    world.step(1.0f / 60.0f);
    auto& failures = engine.get<AddsCalling::FailureInjection>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both requests get the same failure setting, and all three flags are rewritten for each
        // case so that nothing carries over. "rewarded failing" gives true for the two fail flags
        // and false for foreignFailure; the "oddly" cases set all three.
        failures.failInterstitial = failures.failRewarded = c.failure != None;
        failures.foreignFailure = c.failure == Foreign;
        log.clear();
        EXPECT_NO_THROW(c.request());
        std::vector<std::string> written;
        for (auto& line : log.lines())
            written.push_back(line.text);
        // Compares the whole log in order, so an additional message fails the test just as a
        // missing one does.
        EXPECT_EQ(c.lines, written);
    }
}

} // namespace
