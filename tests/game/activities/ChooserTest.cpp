/*
 * Tests three choosers: hair styles kept in a key-value store, pets that a camera glides between,
 * and a colour read from three sliders. A shared base fixture supplies the engine, an in-memory
 * store and a way to run frames at 60 per second. Hair changes show at once, whereas the camera
 * and the colour only follow when frames run. Browsing and confirming are separate for hair, and
 * only a confirmed index is read back when the chooser is switched on again.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "game/activities/ColorPickerBySliders.h"
#include "game/activities/dogSelection.h"
#include "game/activities/hairSelection.h"
#include "game/core/Keys.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace game;

namespace {

struct Choosers : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    // The store lives in memory, so each test begins with nothing saved and leaves nothing behind.
    KeyValueStore& store = engine.set(KeyValueStore::inMemory(engine.log()));
    void SetUp() override { engine.log().setEcho(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60);
    }
};

// A daughter with three hair styles under a chooser that starts switched off.
struct Hair : Choosers {
    GameObject* girl = nullptr;
    hairSelection* chooser = nullptr;
    GameObject* styles[3];
    void SetUp() override {
        Choosers::SetUp();
        girl = world.createObject("Daughter");
        // The chooser is off while its list is filled, so its first activation already sees all
        // three styles.
        girl->setActive(false);
        chooser = girl->addComponent<hairSelection>();
        for (int i = 0; i < 3; ++i) {
            styles[i] = world.createObject("Hair" + std::to_string(i), girl);
            chooser->hair.push_back(Ref<GameObject>(styles[i]));
        }
    }
    std::string shown() const {
        std::string s;
        for (GameObject* o : styles)
            s += o->activeSelf() ? '1' : '0';
        return s;
    }
    // Switching off and on makes the chooser read the stored index again and drop whatever was
    // being browsed.
    void reopen() {
        girl->setActive(false);
        girl->setActive(true);
    }
};

TEST_F(Hair, FreshInstallShowsTheFirstStyle) {
    girl->setActive(true);
    EXPECT_EQ("100", shown());
    EXPECT_EQ(0, chooser->shownIndex());
}

TEST_F(Hair, StepsWrapAroundBothWays) {
    girl->setActive(true);
    // Starting from index 0 the steps give 2, 1, 2, 0 and 1, so both the wrap below zero and the
    // wrap past the end are crossed.
    struct Step {
        int32_t x;
        const char* expected;
    } steps[] = {{-1, "001"}, {-1, "010"}, {1, "001"}, {1, "100"}, {1, "010"}};
    for (const Step& s : steps) {
        chooser->changeHair(s.x);
        EXPECT_EQ(s.expected, shown()) << "changeHair(" << s.x << ")";
    }
}

TEST_F(Hair, OnlyTheConfirmedStyleSurvivesReopening) {
    girl->setActive(true);
    chooser->changeHair(1);
    chooser->selectHair();
    EXPECT_EQ(1, store.getInt(Keys::hairIndex));
    chooser->changeHair(1); // browsing without confirming
    EXPECT_EQ("001", shown());
    reopen();
    EXPECT_EQ("010", shown());
    EXPECT_EQ(1, chooser->shownIndex());
    // Browses from 1 to 2, so that the return to the stored 1 is visible.
    chooser->changeHair(1);
    chooser->updateDress(); // the stored style, not the one browsed to
    EXPECT_EQ("010", shown());
}

// Three pets in a row along x; the camera starts at the first.
struct Pets : Choosers {
    GameObject* camera = nullptr;
    dogSelection* chooser = nullptr;
    void SetUp() override {
        Choosers::SetUp();
        camera = world.createObject("PetCamera");
        chooser = world.createObject("PetChooser")->addComponent<dogSelection>();
        chooser->Camera = Ref<GameObject>(camera);
        // The pets stand at x 0, 4 and 8, and the list is complete before the first frame runs.
        for (int i = 0; i < 3; ++i) {
            GameObject* p = world.createObject("Way" + std::to_string(i));
            p->transform().setPosition({4.0f * static_cast<float>(i), 0, 0});
            chooser->wayPoints.push_back(Ref<GameObject>(p));
        }
    }
    float x() const { return camera->transform().position().x; }
};

TEST_F(Pets, GlideEasesOutAndStopsWithinAHundredth) {
    chooser->nextOption(1);
    frames(1);
    float first = x();
    // A frame covers 5/60 of the remaining distance, so the first one moves 4 / 12, about 0.333.
    EXPECT_NEAR(4 * 5.0f / 60, first, 1e-4); // a twelfth of the way in one frame
    // Each frame leaves 11/12 of the distance, so 4 units shrink below 0.01 after about 69 frames;
    // 300 is ample.
    frames(300);
    float settled = x();
    EXPECT_GE(settled, 4 - 0.01f);
    // The last moving frame starts more than 0.01 away and leaves 11/12 of that, at least 0.009,
    // so the camera cannot end closer than 0.005.
    EXPECT_LT(settled, 4 - 0.005f); // the glide stops at the threshold, not on the point
    frames(60);
    // Exact equality is intended: once stopped, the camera must not creep any further.
    EXPECT_EQ(settled, x());
}

TEST_F(Pets, WrapsAroundAndTurnsMidGlide) {
    frames(1);
    // From index 0 one step back wraps to 2, so the camera sets off towards x 8.
    chooser->nextOption(-1);
    EXPECT_EQ(2, chooser->chosen());
    frames(10);
    float mid = x();
    EXPECT_GT(mid, 0);
    chooser->nextOption(1); // back to the first pet from where the camera is
    EXPECT_EQ(0, chooser->chosen());
    frames(1);
    EXPECT_LT(x(), mid);
    // The new target is x 0, so the distance left is mid itself and one frame takes off a twelfth
    // of it.
    EXPECT_NEAR(mid - mid * 5.0f / 60, x(), 1e-4);
}

TEST_F(Choosers, ColourFollowsTheSliders) {
    auto* picker = world.createObject("Picker")->addComponent<ColorPickerBySliders>();
    Slider* s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = world.createObject("Slider" + std::to_string(i))->addComponent<Slider>();
    picker->redSlider = Ref<Slider>(s[0]);
    picker->greenSlider = Ref<Slider>(s[1]);
    picker->blueSlider = Ref<Slider>(s[2]);
    s[0]->setValue(0.25f);
    s[1]->setValue(0.5f);
    s[2]->setValue(2); // clamped by the slider
    // The sliders are set first and the colour is read after a frame, when the picker has copied
    // their values.
    frames(1);
    EXPECT_FLOAT_EQ(0.25f, picker->color.r);
    EXPECT_FLOAT_EQ(0.5f, picker->color.g);
    EXPECT_FLOAT_EQ(1, picker->color.b);
    // No slider drives alpha; it is expected to stay fully opaque.
    EXPECT_FLOAT_EQ(1, picker->color.a);
}

} // namespace
