/*
 * Checks how cash, activity and level status travel between SaveManager, the Util functions and
 * the key-value store, and how the cash labels follow. The fixture links two text labels to one
 * SaveManager; tests change the cash through it or write the store directly, then compare the
 * stored number with the label texts. Nothing runs a frame in SetUp, so a test that needs the
 * start-up label fill has to step one itself.
 */
#include "GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Keys.h"
#include "game/core/SaveManager.h"
#include "game/core/Util.h"

#include <limits>

using namespace engine;
using namespace game;

namespace {

struct ProgressStoreTest : gametest::GameSceneFixture {
    SaveManager* save = nullptr;
    // Mirrors the entries of Cashtxt in the same order, so shown() can be compared by position.
    std::vector<Text*> labels;

    void SetUp() override {
        build();
        save = world.createObject("Save")->addComponent<SaveManager>();
        for (int i = 0; i < 2; ++i) {
            labels.push_back(world.createObject("Cash" + std::to_string(i))->addComponent<Text>());
            save->Cashtxt.emplace_back(labels.back());
        }
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (auto* l : labels)
            out.push_back(l->text);
        return out;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(ProgressStoreTest, FreshInstallShowsNoCashAndLevelZero) {
    EXPECT_EQ((Texts{"", ""}), shown()) << "labels are filled by the initialisation list";
    // The first frame fills the labels from the store, where a missing cash key reads as 0.
    frames(1);
    EXPECT_EQ((Texts{"$0", "$0"}), shown());
    EXPECT_EQ(0, save->Activity());
    EXPECT_EQ(0, store().getInt(Keys::CurrentPlayer));
    EXPECT_EQ(0, Util::GetLevelStatus(0));
}

TEST_F(ProgressStoreTest, CashIsAddedNeverReplaced) {
    frames(1);
    save->AddCash(100);
    save->AddCash(100);
    EXPECT_EQ(200, store().getInt(Keys::Cash));
    EXPECT_EQ((Texts{"$200", "$200"}), shown());
    EXPECT_TRUE(save->HaveCash(200));
    // The comparison includes equality: 200 is enough for 200, not for 201.
    EXPECT_FALSE(save->HaveCash(201));

    // Despite reading like a setter, the one-argument form adds: 200 + 30 gives 230.
    save->Cash(30);
    EXPECT_EQ(230, save->Cash());
    EXPECT_EQ((Texts{"$230", "$230"}), shown());
}

TEST_F(ProgressStoreTest, NegativeAmountsMayTakeTheCashBelowZero) {
    // Written straight to the store, so AddCash must read the current amount from there: 200 - 250
    // = -50.
    store().setInt(Keys::Cash, 200);
    save->AddCash(-250);
    EXPECT_EQ(-50, store().getInt(Keys::Cash));
    EXPECT_EQ((Texts{"$-50", "$-50"}), shown());
    EXPECT_FALSE(save->HaveCash(0));
}

TEST_F(ProgressStoreTest, CashStopsAtTheEndsOfItsRange) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    store().setInt(Keys::Cash, max - 5);
    // The sum would pass the maximum by 5, so it is held at the maximum and one message is logged.
    save->AddCash(10);
    EXPECT_EQ(max, save->Cash());
    EXPECT_EQ(1u, errorsAndWarnings());
    // Cleared so that the second count covers the lower end alone.
    engine.log().clear();
    store().setInt(Keys::Cash, min + 5);
    save->AddCash(-10);
    EXPECT_EQ(min, save->Cash());
    EXPECT_EQ(1u, errorsAndWarnings());
}

TEST_F(ProgressStoreTest, AGoneLabelIsSkippedAndTheOthersStillShowTheCash) {
    world.destroyImmediate(&labels[0]->gameObject());
    // Drops the dangling pointer that shown() would otherwise follow; Cashtxt keeps its entry for
    // the destroyed label, and that entry is what AddCash must skip with one message.
    labels.erase(labels.begin());
    save->AddCash(5);
    EXPECT_EQ((Texts{"$5"}), shown());
    EXPECT_EQ(1u, errorsAndWarnings());
}

TEST_F(ProgressStoreTest, LevelStatusKeysAreThePrefixAndTheDecimalIndex) {
    Util::SetLevelStatus(12, 1);
    EXPECT_TRUE(store().hasKey("LevelStatus12"));
    EXPECT_EQ(1, store().getInt("LevelStatus12"));
    EXPECT_EQ(1, Util::GetLevelStatus(12));
    EXPECT_EQ(0, Util::GetLevelStatus(13));
    // Index 1 is a prefix of 12 in text, yet its key is a different one.
    EXPECT_EQ(0, Util::GetLevelStatus(1));

    Util::SetCurrentlyActiveLevelIndex(4);
    EXPECT_EQ(4, store().getInt("CurrentActiveLevel"));
    EXPECT_EQ(4, Util::GetCurrentlyActiveLevelIndex());

    save->Activity(3);
    EXPECT_EQ(3, store().getInt("Activity"));
}

TEST_F(ProgressStoreTest, ErasingTheStoreGoesBackToAFreshInstall) {
    save->AddCash(70);
    save->Activity(2);
    Util::SetLevelStatus(3, 1);
    store().deleteAll();
    // The store was emptied behind SaveManager's back, so the labels are refreshed by hand.
    save->UpdateCashText();
    EXPECT_EQ((Texts{"$0", "$0"}), shown());
    EXPECT_EQ(0, save->Activity());
    EXPECT_EQ(0, Util::GetLevelStatus(3));
}

} // namespace
