/*
 * Exercises the level-selection screen and the lock overlays in a running world, checking that
 * what the buttons show agrees with what the key-value store holds. LevelScreen registers its
 * scene builders once; open() loads the "LevelSelection" scene, whose builder creates fresh
 * objects and refills the pointers the tests read. Status keys that should shape the screen are
 * therefore written before open(). The tests then call the screen's methods directly, step frames
 * where work is spread over time, and look at the store, the log and the active scene.
 */
#include "game/levels/LevelSelection.h"
#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdStage.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/frontend/AddsCalling.h"
#include "game/levels/LevelLockUnlock.h"
#include "tests/game/core/GameSceneFixture.h"
#include "tests/support/AdWrappers.h"

#include <limits>
#include <string>
#include <vector>

namespace gametest {
namespace {

using engine::GameObject;
using game::Keys;

// The level-selection screen as its own scene, so it can be opened again.
struct LevelScreen : EngineFixture {
    // Read by the scene builder at each load, so a changed value takes effect only at the next
    // open().
    int buttonCount = 10;
    // Null until the first open(). Each further load points these fields at the new scene's
    // objects, so a pointer copied before a reload must not be used after it.
    game::LevelSelection* screen = nullptr;
    std::vector<GameObject*> buttons;
    GameObject* panelEntry = nullptr;
    GameObject* loading = nullptr;

    // A level button: image, button, child 0 the unlocked look, child 1 the lock.
    static GameObject* entry(engine::World& w, const std::string& name, GameObject* parent) {
        GameObject* o = w.createDetached(name);
        w.setParentDetached(o, parent);
        // The image starts disabled because showsUnlocked() and showsLocked() both demand an
        // enabled one: a button the screen never touched satisfies neither.
        o->addComponent<engine::Image>()->setEnabled(false);
        o->addComponent<engine::Button>();
        // The creation order is part of the contract, as the two checks below read these children
        // by position, 0 and 1.
        w.setParentDetached(w.createDetached("Unlocked"), o);
        w.setParentDetached(w.createDetached("Locked"), o);
        return o;
    }

    void SetUp() override {
        // The two target scenes hold just one root each, enough for a load to succeed and for the
        // tests to recognise where they ended up.
        world.scenes().addScene("Gameplay",
                                [](engine::World& w, std::vector<GameObject*>& roots, std::string&) {
                                    roots.push_back(w.createDetached("Gameplay root"));
                                    return true;
                                });
        world.scenes().addScene("MainMenu",
                                [](engine::World& w, std::vector<GameObject*>& roots, std::string&) {
                                    roots.push_back(w.createDetached("Menu root"));
                                    return true;
                                });
        world.scenes().addScene("LevelSelection",
                                [this](engine::World& w, std::vector<GameObject*>& roots, std::string&) {
                                    // Without this a second open() would append ten more buttons
                                    // behind the old ones, and index 4 would still mean the button
                                    // of the earlier load.
                                    buttons.clear();
                                    GameObject* root = w.createDetached("LevelSelection");
                                    roots.push_back(root);
                                    screen = root->addComponent<game::LevelSelection>();
                                    for (int i = 0; i < buttonCount; ++i) {
                                        buttons.push_back(entry(w, "Level" + std::to_string(i), root));
                                        // Position in levels is the level index, so button i has
                                        // to answer to Keys::LevelStatus(i).
                                        screen->levels.emplace_back(&buttons.back()->transform());
                                    }
                                    GameObject* panel = w.createDetached("LevelPanel");
                                    w.setParentDetached(panel, root);
                                    panelEntry = entry(w, "PanelEntry", panel);
                                    // Inactive and not interactable is the opposite of what the
                                    // first-visit test expects, so that test passes only if the
                                    // screen itself opens the panel entry.
                                    panelEntry->setActive(false);
                                    panelEntry->getComponent<engine::Button>()->interactable = false;
                                    screen->LevelPanel = panel;
                                    loading = w.createDetached("Loading");
                                    w.setParentDetached(loading, root);
                                    loading->setActive(false);
                                    screen->loading = loading;
                                    GameObject* bar = w.createDetached("Bar");
                                    w.setParentDetached(bar, loading);
                                    screen->loadingSlider = bar->addComponent<engine::Slider>();
                                    w.setParentDetached(w.createDetached("Background"), bar);
                                    GameObject* area = w.createDetached("Fill Area");
                                    w.setParentDetached(area, bar);
                                    GameObject* fill = w.createDetached("Fill");
                                    w.setParentDetached(fill, area);
                                    fill->addComponent<engine::Image>();
                                    GameObject* percent = w.createDetached("Percent");
                                    w.setParentDetached(percent, loading);
                                    screen->LoadingText = percent->addComponent<engine::Text>();
                                    return true;
                                });
    }

    // The extra frame lets the screen set up its buttons before a test reads them. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void open() {
        ASSERT_TRUE(world.scenes().loadScene("LevelSelection"));
        frames(1);
    }

    // Requires all four signs at once, so a half-updated button counts as neither unlocked nor
    // locked; a false result here does not imply showsLocked(). The index is not range-checked and
    // must be below buttons.size().
    bool showsUnlocked(int i) const {
        GameObject* b = buttons[static_cast<size_t>(i)];
        return b->getComponent<engine::Image>()->enabled() &&
               b->getComponent<engine::Button>()->interactable && b->children()[0]->activeSelf() &&
               !b->children()[1]->activeSelf();
    }
    bool showsLocked(int i) const {
        GameObject* b = buttons[static_cast<size_t>(i)];
        return b->getComponent<engine::Image>()->enabled() &&
               !b->getComponent<engine::Button>()->interactable && !b->children()[0]->activeSelf() &&
               b->children()[1]->activeSelf();
    }
};

// The test stores no status beforehand, so the 1 under LevelStatus(0) is written by opening the
// screen.
TEST_F(LevelScreen, FirstVisitUnlocksLevelZeroOnly) {
    open();
    EXPECT_EQ(1, store().getInt(Keys::LevelStatus(0)));
    EXPECT_TRUE(showsUnlocked(0));
    for (int i = 1; i < buttonCount; ++i)
        EXPECT_TRUE(showsLocked(i)) << i;
    // The number is the stored UnlockedLevels count, which is 0 here, and not the index of the
    // level just unlocked: with 5 stored, the same line ends in 5.
    EXPECT_TRUE(log.contains("Unlocked Level : 0"));
    EXPECT_TRUE(panelEntry->activeSelf());
    EXPECT_TRUE(panelEntry->getComponent<engine::Button>()->interactable);
    EXPECT_TRUE(panelEntry->children()[0]->activeSelf());
    EXPECT_FALSE(panelEntry->children()[1]->activeSelf());
}

TEST_F(LevelScreen, EachLevelFollowsItsOwnStatusKey) {
    store().setInt(Keys::LevelStatus(2), 1);
    store().setInt(Keys::LevelStatus(5), 2); // only 1 means unlocked
    open();
    EXPECT_TRUE(showsUnlocked(2));
    EXPECT_TRUE(showsLocked(1));
    EXPECT_TRUE(showsLocked(5));
}

TEST_F(LevelScreen, UnlockedLevelsCountOnlyReachesTheLog) {
    store().setInt(Keys::UnlockedLevels, 5);
    open();
    EXPECT_EQ(10u, buttons.size());
    // Five levels are counted as unlocked, yet buttons 1 to 9 stay locked because none of their
    // own status keys is set.
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(showsLocked(i)) << i;
    EXPECT_EQ(5, screen->unlockLevelNum);
    EXPECT_TRUE(log.contains("Unlocked Level : 5"));
}

TEST_F(LevelScreen, PlayLevelStoresTheChoiceAndLoadsTheGameplayScene) {
    open();
    screen->PlayLevel(3);
    EXPECT_EQ(3, store().getInt(Keys::Activity));
    EXPECT_EQ(3, store().getInt(Keys::CurrentActiveLevel));
    // No frame has run since PlayLevel(), so the loading overlay must come up within the call
    // itself.
    EXPECT_TRUE(loading->activeSelf());
    // The choice is on disk at once: a second connection to the file sees it.
    {
        engine::Log other;
        other.setEcho(false);
        auto reopened = engine::KeyValueStore::open(storeFile, other);
        EXPECT_EQ(3, reopened->getInt(Keys::Activity));
    }
    // The switch takes several frames; the loading-bar test below sees three of them before the
    // scene changes, so five are enough.
    frames(5);
    EXPECT_EQ("Gameplay", world.scenes().activeScene().name);
    EXPECT_NE(nullptr, world.find("Gameplay root"));
}

// Reads the loading screen after the routines of each frame, before the scene changes.
struct LoadingProbe : engine::Component {
    engine::Ref<engine::Text> percent;
    engine::Ref<engine::Image> fill;
    std::vector<std::pair<std::string, float>>* seen = nullptr;
    void lateUpdate() override {
        if (percent && fill) seen->emplace_back(percent->text, fill->fillAmount());
    }
};

TEST_F(LevelScreen, LoadingBarFillsWhileTheSceneBuildsAndTimeScaleIsLeftAlone) {
    open();
    // A value other than the usual 1 makes it visible if loading were to pause the clock or reset
    // it.
    world.time().timeScale = 0.5f;
    std::vector<std::pair<std::string, float>> seen;
    auto* probe = screen->gameObject().addComponent<LoadingProbe>();
    probe->percent = screen->LoadingText;
    probe->fill = screen->loadingSlider->layoutFillImage();
    probe->seen = &seen;
    screen->PlayLevel(1);
    EXPECT_FLOAT_EQ(0.5f, world.time().timeScale);
    frames(6);
    using Seen = std::vector<std::pair<std::string, float>>;
    // The full bar is held through one drawn frame, then the switch comes.
    EXPECT_EQ((Seen{{"0%", 0.0f}, {"100%", 1.0f}, {"100%", 1.0f}}), seen);
    EXPECT_EQ("Gameplay", world.scenes().activeScene().name);
}

TEST_F(LevelScreen, BackButtonGoesToTheMainMenu) {
    open();
    screen->BackButton();
    EXPECT_TRUE(loading->activeSelf());
    frames(5);
    EXPECT_EQ("MainMenu", world.scenes().activeScene().name);
}

TEST_F(LevelScreen, UnlockedForAVideoAtOnceAndOnTheNextVisit) {
    test_support::AdWrappers ads(world);
    // The bootstrap allows the fallbacks; the video network has a video.
    store().setInt(Keys::POP, 1);
    engine.get<engine::AdNetworks>().behaviour("video", engine::AdFormat::Video).ready = true;
    open();
    // Button and key are checked with no frame in between: the unlock does not wait for the video
    // to finish.
    screen->UnlockSpecificLevel(4);
    EXPECT_TRUE(showsUnlocked(4));
    EXPECT_EQ(1, store().getInt(Keys::LevelStatus(4)));
    EXPECT_TRUE(engine.get<engine::AdStage>().fullScreenShowing()) << "the rewarded video plays";
    // Reloading builds all buttons anew, so level 4 can now appear unlocked only by way of its
    // stored key.
    open();
    EXPECT_TRUE(showsUnlocked(4));
    EXPECT_TRUE(showsLocked(3));
}

TEST_F(LevelScreen, AFailingVideoRequestKeepsTheUnlockAndWritesOneLine) {
    auto& failures = engine.get<game::AddsCalling::FailureInjection>();
    failures.failRewarded = true;
    // Each pass makes the video request fail with a different kind of thrown value;
    // UnlockSpecificLevel() has to absorb both.
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "a value that is no std::exception" : "a std::exception");
        failures.foreignFailure = foreign;
        // The first pass leaves LevelStatus(6) at 1. Kept, it would show level 6 unlocked from the
        // start of the second pass and prove nothing.
        store().deleteAll();
        open();
        // Opening writes lines of its own, such as the unlocked count, which would spoil the exact
        // count of one below.
        log.clear();
        EXPECT_NO_THROW(screen->UnlockSpecificLevel(6));
        EXPECT_TRUE(showsUnlocked(6));
        EXPECT_EQ(1, store().getInt(Keys::LevelStatus(6)));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ("RewardedAds", log.lines()[0].text);
    }
}

TEST_F(LevelScreen, AnIndexWithoutAButtonUnlocksNothingAndRequestsNoVideo) {
    test_support::AdWrappers ads(world);
    // A video is ready and may be shown, so a request would put it on screen.
    store().setInt(Keys::POP, 1);
    engine.get<engine::AdNetworks>().behaviour("video", engine::AdFormat::Video).ready = true;
    open();
    // Set after open(), so this key is a witness: rejected calls must leave it at 1 just as they
    // must leave unset keys unset.
    store().setInt(Keys::LevelStatus(3), 1);
    // Captures keys together with values, so a newly created key is noticed even when its value is
    // 0.
    auto snapshot = [&] {
        std::vector<std::pair<std::string, int32_t>> all;
        for (const std::string& key : store().keys())
            all.emplace_back(key, store().getInt(key));
        return all;
    };
    const auto before = snapshot();
    // Valid indices run from 0 to 9, so -1 and buttonCount (10) are the nearest misses on either
    // side, while the two limits would expose arithmetic that overflows before the range check.
    for (int32_t index :
         {-1, buttonCount, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(index);
        log.clear();
        screen->UnlockSpecificLevel(index);
        EXPECT_EQ(before, snapshot());
        EXPECT_FALSE(engine.get<engine::AdStage>().fullScreenShowing());
        EXPECT_FALSE(log.contains("RewardedAds"));
        ASSERT_EQ(1u, errorsAndWarnings());
        EXPECT_NE(std::string::npos,
                  log.lines()[0].text.find("UnlockSpecificLevel(" + std::to_string(index) + ")"));
    }
    // Level 0 was unlocked by opening and level 3 by the test; the remaining eight must still read
    // 0.
    for (int i = 0; i < buttonCount; ++i)
        EXPECT_EQ(i == 0 || i == 3 ? 1 : 0, store().getInt(Keys::LevelStatus(i))) << i;
    log.clear();
    screen->LockUnlockLevel(42);
    EXPECT_EQ(1u, errorsAndWarnings());
}

// Lock overlays and the developer reset.
struct LockOverlays : LevelScreen {
    game::LevelLockUnlock* locks = nullptr;
    std::vector<GameObject*> overlays;

    // Gives each entry a "Lock" child, and overlays[i] belongs to entry i. Entries are appended to
    // overlays, so call this once per test.
    void build(int entries) {
        GameObject* container = world.createObject("Levels");
        for (int i = 0; i < entries; ++i) {
            GameObject* e = world.createObject("Entry" + std::to_string(i), container);
            overlays.push_back(world.createObject("Lock", e));
        }
        GameObject* o = world.createObject("Locks");
        // Kept inactive while levelContainer is assigned, so that the component does not start up
        // without its container.
        o->setActive(false);
        locks = o->addComponent<game::LevelLockUnlock>();
        locks->levelContainer = container;
        o->setActive(true);
    }
    // The press comes before beginFrame() and the world steps before endFrame(), so the key counts
    // as going down in exactly one frame.
    void pressK() {
        auto& input = engine.get<engine::Input>();
        input.pressKey("k");
        input.beginFrame();
        frames(1);
        input.endFrame();
        input.releaseKey("k");
    }
};

// An active overlay means locked. Key 1 is set here and key 0 is written by the component, so
// overlays 0 and 1 go off while 2 and 3 stay on.
TEST_F(LockOverlays, OverlaysFollowTheStatusKeys) {
    store().setInt(Keys::LevelStatus(1), 1);
    build(4);
    frames(1);
    EXPECT_EQ(1, store().getInt(Keys::LevelStatus(0)));
    EXPECT_FALSE(overlays[0]->activeSelf());
    EXPECT_FALSE(overlays[1]->activeSelf());
    EXPECT_TRUE(overlays[2]->activeSelf());
    EXPECT_TRUE(overlays[3]->activeSelf());
    EXPECT_EQ(0u, errorsAndWarnings());
}

// Surplus entries lead to one report in total, not one for each, and entries further along such as
// 7 still keep their lock.
TEST_F(LockOverlays, MoreEntriesThanSlotsIsReported) {
    build(10);
    frames(1);
    EXPECT_EQ(1u, errorsAndWarnings());
    EXPECT_TRUE(overlays[7]->activeSelf());
}

TEST_F(LockOverlays, KeyKErasesTheWholeStore) {
    // Cash, activity and player have nothing to do with locks; their loss shows that the reset is
    // not limited to the level keys.
    store().setInt(Keys::Cash, 500);
    store().setInt(Keys::Activity, 3);
    store().setInt(Keys::CurrentPlayer, 2);
    store().setInt(Keys::LevelStatus(3), 1);
    build(4);
    frames(1);
    frames(1); // no key, nothing happens
    EXPECT_EQ(500, store().getInt(Keys::Cash));
    pressK();
    EXPECT_TRUE(store().keys().empty());
    EXPECT_TRUE(log.contains("All Player Prefs Deleted"));
    frames(1); // the key went down only once
    EXPECT_EQ(1u, log.count("All Player Prefs Deleted"));
    // With the store empty the screen behaves as on a first visit: level 0 is unlocked again and
    // level 3 has lost its status.
    open();
    EXPECT_TRUE(showsUnlocked(0));
    for (int i = 1; i < buttonCount; ++i)
        EXPECT_TRUE(showsLocked(i)) << i;
}

} // namespace
} // namespace gametest
