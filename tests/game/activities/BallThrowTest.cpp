#include "../../engine/physics/PhysicsFixture.h"

#include "engine/EngineTypes.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "game/activities/ActivityTypes.h"
#include "game/activities/ballThrowController.h"
#include "game/activities/balloonMovement.h"

#include <cmath>
#include <functional>

using namespace engine;
using namespace game;

namespace {

constexpr const char* BalloonTemplate = R"({ "template": { "name": "Balloon", "components": [
    { "type": "Rigidbody", "useGravity": false },
    { "type": "SphereCollider", "radius": 0.2, "isTrigger": true },
    { "type": "balloonMovement", "speed": 30000, "waterImpactParticle": null } ] } })";
constexpr const char* SplashTemplate = R"({ "template": { "name": "Splash" } })";

// A thrower at the origin with its aiming camera, the balloon template and a
// splash template; characters and walls are boxes placed by each test.
struct BallThrow : PhysicsFixture {
    Input& input = engine.get<Input>();
    GameObject* thrower = nullptr;
    GameObject* eye = nullptr;
    ballThrowController* controller = nullptr;
    int completed = 0;

    void SetUp() override {
        registerEngine(engine);
        registerActivityTypes(engine.types());
        std::string error;
        auto balloon = Template::fromText(BalloonTemplate, "balloon.template.json", error);
        auto splash = Template::fromText(SplashTemplate, "splash.template.json", error);
        ASSERT_TRUE(balloon && splash) << error;
        splashTemplate = splash; // set on each copy: the template file names no asset
        thrower = object("Thrower", {0, 0, 0});
        thrower->transform().setRotation(Quat::euler(10, 30, 5));
        eye = object("BallCamera", {0, 1, 0});
        eye->setActive(false);
        auto* hand = object("Hand", {0, 1, 0}, thrower);
        controller = thrower->addComponent<ballThrowController>();
        controller->ballCamera = Ref<GameObject>(eye);
        controller->instBalPrefab = balloon;
        controller->instPoint = Ref<Transform>(&hand->transform());
        controller->onComplete.addListener([this] { ++completed; });
    }
    std::shared_ptr<Template> splashTemplate;

    GameObject* character(const char* name, Vec3 at, const char* tag = "NPCAI") {
        GameObject* o = object(name, at);
        o->setTag(tag);
        box(o, {1, 2, 1});
        return o;
    }
    // Copies a balloon where it is wanted, with the splash template set.
    GameObject* balloonAt(Vec3 at, float speed = 0) {
        GameObject* b = controller->instBalPrefab->instantiate(world, at, Quat::identity());
        auto* m = b->getComponent<balloonMovement>();
        m->speed = speed;
        m->waterImpactParticle = splashTemplate;
        return b;
    }
    int count(const char* name) const {
        int n = 0;
        world.forEachObject([&](GameObject& o) { n += o.name() == name; });
        return n;
    }
    float seconds(float s) {
        steps(static_cast<int>(std::lround(s / world.time().fixedDeltaTime)));
        return s;
    }
};

TEST_F(BallThrow, StartSwitchesTheCameraOnAndTurnsToTheFirstYawLimit) {
    steps(1);
    EXPECT_TRUE(eye->activeSelf());
    EXPECT_NEAR(168.05f, controller->yaw(), 1e-4);
    Vec3 e = thrower->transform().eulerAngles();
    EXPECT_NEAR(10, e.x, 1e-3); // pitch and roll of the starting rotation are kept
    EXPECT_NEAR(168.05f, e.y, 1e-3);
    EXPECT_NEAR(5, e.z, 1e-3);
}

TEST_F(BallThrow, DraggingTurnsOnlyWithinTheYawLimits) {
    steps(1);
    struct Drag {
        const char* axis;
        float value;
        int frames;
        float yawAfter;
    } drags[] = {
        {"Mouse Y", 1, 30, 168.05f},  // vertical drags turn nothing
        {"Mouse X", -1, 30, 168.05f}, // held at the left limit
        {"Mouse X", 0.5f, 60, 168.05f + 5 * 0.5f * 60 * world.time().fixedDeltaTime},
        {"Mouse X", 1, 600, 214.25f}, // held at the right limit
        {"Mouse X", -1, 600, 168.05f},
    };
    for (const Drag& d : drags) {
        input.setAxis(d.axis, d.value);
        steps(d.frames);
        input.setAxis(d.axis, 0);
        EXPECT_NEAR(d.yawAfter, controller->yaw(), 1e-2) << d.axis << " " << d.value;
        EXPECT_NEAR(d.yawAfter, thrower->transform().eulerAngles().y, 1e-2);
    }
}

TEST_F(BallThrow, TheThresholdFiresOnceWhenItReachesZero) {
    controller->completionThershold = 3;
    int expected[] = {0, 0, 1, 1, 1};
    for (int hit = 0; hit < 5; ++hit) {
        controller->checkCompletion();
        EXPECT_EQ(expected[hit], completed) << "after hit " << hit + 1;
    }
    EXPECT_EQ(-2, controller->completionThershold);
}

TEST_F(BallThrow, SpaceStartsAThrowAndTheReleaseLaunchesTowardsTheAimedCharacter) {
    controller->completionThershold = 1;
    character("Student", {0, 1, -6});
    eye->transform().setRotation(Quat::lookRotation({0, 0, -1}));
    steps(2);
    ASSERT_NE(nullptr, controller->ray.collider);
    input.pressKey("space");
    steps(1);
    EXPECT_TRUE(controller->isThrowing());
    input.releaseKey("space");
    controller->throwDone();
    EXPECT_FALSE(controller->isThrowing());
    ASSERT_EQ(1, count("Balloon"));
    world.find("Balloon")->getComponent<balloonMovement>()->waterImpactParticle = splashTemplate;
    for (int i = 0; i < 120 && completed == 0; ++i)
        steps(1);
    EXPECT_EQ(1, completed);
    EXPECT_EQ(1, count("Splash"));
    seconds(2.1f);
    EXPECT_EQ(0, count("Balloon"));
    EXPECT_EQ(0, count("Splash"));
}

// The on-screen Throw button and the space key start the same throw: a
// second press during the wind-up neither restarts it nor throws twice.
TEST_F(BallThrow, TheThrowButtonAndSpaceStartOneThrowUntilTheRelease) {
    const std::function<void()> presses[] = {
        [&] {
            input.pressKey("space");
            steps(1);
            input.releaseKey("space");
            steps(1);
        },
        [&] {
            controller->Throw();
            steps(1);
        },
    };
    steps(1);
    for (const auto& press : presses) {
        press();
        EXPECT_TRUE(controller->isThrowing());
        press();
        EXPECT_TRUE(controller->isThrowing());
        EXPECT_EQ(0, count("Balloon")) << "the balloon waits for the release";
        controller->throwDone();
        EXPECT_FALSE(controller->isThrowing());
        EXPECT_EQ(1, count("Balloon"));
        world.destroyImmediate(world.find("Balloon"));
    }
}

TEST_F(BallThrow, AWallSplashesAndDropsTheBalloonWithoutCounting) {
    controller->completionThershold = 1;
    character("Wall", {0, 3, 0}, "Untagged");
    GameObject* b = balloonAt({0, 3, 0});
    steps(2);
    EXPECT_EQ(1, count("Splash"));
    EXPECT_TRUE(b->getComponent<Rigidbody>()->useGravity);
    EXPECT_EQ(1, controller->completionThershold);
    seconds(2.1f);
    EXPECT_EQ(0, count("Balloon"));
}

TEST_F(BallThrow, ADroppingBalloonCountsEveryCharacterItFallsInto) {
    controller->completionThershold = 2;
    character("Upper", {0, 4, 0});
    character("Lower", {0, 0, 0});
    balloonAt({0, 4.5f, 0});
    seconds(1.5f);
    EXPECT_EQ(1, completed);
    EXPECT_EQ(0, controller->completionThershold);
    EXPECT_EQ(2, count("Splash")); // one splash per contact
    seconds(0.6f);                 // the first contact's removal stands: gone 2 s after it
    EXPECT_EQ(0, count("Balloon"));
}

TEST_F(BallThrow, AThrowAtNothingFliesAlongTheWorldForwardAxis) {
    eye->transform().setRotation(Quat::lookRotation({1, 0, 0})); // nothing stands anywhere
    steps(2);
    ASSERT_EQ(nullptr, controller->ray.collider);
    controller->throwDone();
    steps(10);
    GameObject* b = world.find("Balloon");
    ASSERT_NE(nullptr, b);
    Vec3 v = b->getComponent<Rigidbody>()->velocity;
    EXPECT_GT(v.z, 1.0f);
    EXPECT_NEAR(0, v.x, 1e-4);
    EXPECT_NEAR(0, v.y, 1e-4);
}

} // namespace
