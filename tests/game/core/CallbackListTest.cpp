/*
 * Holds a callback list to the behaviour of a plain ordered list: entries run in the order they
 * were added, and a removal takes the last equal entry. Every probe writes into one shared vector,
 * which pass() clears, fills by running the list and returns, so the tests compare whole call
 * sequences. They cover random edits, edits made by a callback while the list runs, and targets
 * destroyed while they are still listed.
 */
#include "GameSceneFixture.h"

#include "engine/core/GameObject.h"
#include "game/core/CallbackList.h"

#include <random>
#include <utility>

using namespace engine;
using namespace game;

namespace {

// Records its calls as (component number, operation) pairs.
struct Probe : Component {
    int number = 0;
    std::vector<std::pair<int, int>>* calls = nullptr;
    void First() { calls->push_back({number, 1}); }
    void Second() { calls->push_back({number, 2}); }
};

struct CallbackListTest : gametest::EngineFixture {
    std::vector<std::pair<int, int>> calls;
    std::vector<Probe*> probes;
    CallbackList list;

    // A probe's number equals its index in `probes`, so a recorded pair {3, 1} means that First
    // ran on probes[3].
    void SetUp() override {
        for (int i = 0; i < 40; ++i) {
            auto* p = world.createObject("P" + std::to_string(i))->addComponent<Probe>();
            p->number = i;
            p->calls = &calls;
            probes.push_back(p);
        }
    }
    static CallbackList::Entry entry(Probe* p, int op) {
        return op == 1 ? CallbackList::bind<&Probe::First>(p) : CallbackList::bind<&Probe::Second>(p);
    }
    std::vector<std::pair<int, int>> pass() {
        calls.clear();
        list.run(log, "Test");
        return calls;
    }
};

// Thousands of random joins and leaves, with many equal entries, against a
// plain vector that removes the last equal element.
TEST_F(CallbackListTest, MatchesAPlainListUnderRandomJoinsAndLeaves) {
    // The fixed seed repeats the same sequence in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> model;
    for (int step = 0; step < 6000; ++step) {
        int who = static_cast<int>(random() % (step < 3000 ? 40 : 6)); // later: few targets, long chains
        int op = 1 + static_cast<int>(random() % 2);
        // Joins outnumber leaves 65 to 35 for a thousand steps, then the odds swap, so the list
        // grows and shrinks three times. A leave that finds no equal entry must change nothing.
        bool join = random() % 100 < (step % 2000 < 1000 ? 65 : 35);
        if (join) {
            list.add(entry(probes[static_cast<size_t>(who)], op));
            model.push_back({who, op});
        } else {
            list.remove(entry(probes[static_cast<size_t>(who)], op));
            for (auto it = model.rbegin(); it != model.rend(); ++it)
                if (*it == std::make_pair(who, op)) {
                    // base() of a reverse iterator points one past its element, so it takes the
                    // next iterator's base() to erase the match itself.
                    model.erase(std::next(it).base());
                    break;
                }
        }
        ASSERT_EQ(model.size(), list.size()) << "step " << step;
        ASSERT_EQ(model.empty(), list.empty());
        if (step % 50 == 0) {
            ASSERT_EQ(model, pass()) << "step " << step;
        }
    }
    EXPECT_EQ(model, pass());
}

TEST_F(CallbackListTest, ChangesDuringAPassGoToTheNextPass) {
    for (int i = 0; i < 5; ++i)
        list.add(entry(probes[static_cast<size_t>(i)], 1));
    struct Changer : Component {
        CallbackList* list = nullptr;
        Probe* a = nullptr;
        Probe* b = nullptr;
        void Change() {
            // This runs sixth, when the later entry of probe 3 is still ahead in the same pass,
            // yet that entry must run. The second pass changes the list again, which would show
            // only in a third.
            list->remove(CallbackList::bind<&Probe::First>(a));
            list->add(CallbackList::bind<&Probe::Second>(b));
        }
    };
    auto* changer = world.createObject("Changer")->addComponent<Changer>();
    changer->list = &list;
    changer->a = probes[3];
    changer->b = probes[9];
    list.add(CallbackList::bind<&Changer::Change>(changer));
    list.add(entry(probes[3], 1));
    using Calls = std::vector<std::pair<int, int>>;
    EXPECT_EQ((Calls{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {3, 1}}), pass());
    // The later of probe 3's two entries went; probe 9 joined behind.
    EXPECT_EQ((Calls{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 2}}), pass());
}

TEST_F(CallbackListTest, GoneTargetsAreDroppedAndTheRestStillRemovable) {
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10; ++i)
            list.add(entry(probes[static_cast<size_t>(i)], 1));
    world.destroyImmediate(&probes[4]->gameObject());
    pass();
    // Of 20 entries the pass drops both of probe 4, leaving 18; removing one of probe 5 then
    // leaves 17 calls.
    EXPECT_EQ(18u, list.size());
    list.remove(entry(probes[5], 1));
    using Calls = std::vector<std::pair<int, int>>;
    Calls expected;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10; ++i)
            if (i != 4 && !(round == 1 && i == 5)) expected.push_back({i, 1});
    EXPECT_EQ(expected, pass());
}

} // namespace
