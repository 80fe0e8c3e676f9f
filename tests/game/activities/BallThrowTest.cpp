#include "../../engine/physics/PhysicsFixture.h"

#include "engine/EngineTypes.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/activities/ActivityTypes.h"
#include "game/activities/ballThrowController.h"
#include "game/activities/balloonMovement.h"

#include <cmath>
#include <functional>

using namespace engine;
using namespace game;

namespace {

// Gravity is off, so a balloon flies level until something switches it on, and the trigger
// collider lets it pass through what it touches.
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
        // By default the template's 30000 becomes 0, so a balloon placed inside a box is not shot
        // out of it.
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
        // Rounded, not cut: a quotient of 104.999 still runs 105 steps, so the waits for a removal
        // do not fall short.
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

// Drags with the left mouse button, `perFrame` pixels a frame for `frames` frames.
void dragMouse(BallThrow& t, Vec2 perFrame, int frames) {
    Vec2 at{640, 360};
    t.input.pressMouseButton(0, at);
    for (int i = 0; i < frames; ++i) {
        at = at + perFrame;
        t.input.moveMouse(at);
        t.steps(1);
        t.input.endFrame();
    }
    t.input.releaseMouseButton(0, at);
    t.steps(1);
    t.input.endFrame();
}

// The aim follows the drag's length across the screen, not its speed: 40% of the
// screen width turns the thrower across the whole arc (46.2 degrees), whether that
// takes a second (60 frames) or a tenth of one, and on a screen of any pixel count.
TEST_F(BallThrow, DraggingTurnsOnlyWithinTheYawLimits) {
    steps(1);
    const float left = ballThrowController::MinYaw, right = ballThrowController::MaxYaw;
    struct Drag {
        Vec2 screen;
        Vec2 perFrame;
        int frames;
        float yawAfter; // each drag goes on from where the one before left the aim
    } drags[] = {
        {{1280, 720}, {0, 8}, 60, left},                   // vertical drags turn nothing
        {{1280, 720}, {-8, 0}, 60, left},                  // held at the left limit
        {{1280, 720}, {256.0f / 60, 0}, 60, left + 23.2f}, // a fifth of the width in a second
        {{1280, 720}, {-51.2f, 0}, 5, left},               // back in a twelfth of a second
        {{1280, 720}, {512.0f / 60, 0}, 60, right},        // two fifths: the whole arc
        {{2560, 1440}, {-1024.0f / 6, 0}, 6, left},        // a flick back on a finer screen
        {{2560, 1440}, {1024.0f / 60, 0}, 60, right},      // two fifths of it in a second
        {{2560, 1440}, {60, 0}, 60, right},                // held at the right limit
    };
    for (const Drag& d : drags) {
        input.setScreenSize(d.screen);
        dragMouse(*this, d.perFrame, d.frames);
        EXPECT_NEAR(d.yawAfter, controller->yaw(), 1e-2) << d.perFrame.x << " px a frame";
        EXPECT_NEAR(d.yawAfter, thrower->transform().eulerAngles().y, 1e-2);
    }
    // What a player reads as the ratio: degrees per pixel dragged on a 1280-wide window.
    input.setScreenSize({1280, 720});
    dragMouse(*this, {-100, 0}, 10);
    dragMouse(*this, {100, 0}, 1);
    EXPECT_NEAR(116.0f / 1280 * 100, controller->yaw() - left, 1e-2);
}

// The counter on screen counts the hits up to the number needed and stays there.
TEST_F(BallThrow, TheThresholdFiresOnceWhenItReachesZeroAndTheCounterShowsTheHits) {
    controller->completionThershold = 3;
    auto* counter = object("Hits", {0, 0, 0})->addComponent<Text>();
    controller->hitsText = Ref<Text>(counter);
    steps(1);
    EXPECT_EQ("Hits: 0/3", counter->text);
    int expected[] = {0, 0, 1, 1, 1};
    const char* shown[] = {"Hits: 1/3", "Hits: 2/3", "Hits: 3/3", "Hits: 3/3", "Hits: 3/3"};
    for (int hit = 0; hit < 5; ++hit) {
        controller->checkCompletion();
        EXPECT_EQ(expected[hit], completed) << "after hit " << hit + 1;
        EXPECT_EQ(shown[hit], counter->text) << "after hit " << hit + 1;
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
    // This call, not the key release, launches: the balloon exists right after it, with no step in
    // between.
    controller->throwDone();
    EXPECT_FALSE(controller->isThrowing());
    ASSERT_EQ(1, count("Balloon"));
    // The controller made this copy, not balloonAt, so the splash is set here, before a step can
    // bring a contact.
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
    // The box reaches from y 2 to 4, so the balloon at 3 starts inside it; without the character
    // tag the hit is not counted.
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
    // Starts inside Upper, which spans 3 to 5, and its underside falls 3.3 to the top of Lower at
    // 1: some 0.8 s under normal gravity, within the 1.5 s run.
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
    // The camera looks along x and the thrower has been turned, so a velocity along z alone comes
    // from neither. Zero y shows that gravity is still off.
    Vec3 v = b->getComponent<Rigidbody>()->velocity;
    EXPECT_GT(v.z, 1.0f);
    EXPECT_NEAR(0, v.x, 1e-4);
    EXPECT_NEAR(0, v.y, 1e-4);
}

} // namespace
