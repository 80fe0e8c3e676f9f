/*
 * Checks which objects a balloon station switches on and off as balloons are filled and collected.
 * The fixture wires one station component to five view objects and a basket. The tests then call
 * the station directly, or through a tap component lower in the hierarchy, and read the active
 * flags back as strings of 0 and 1. The world is not stepped in between, so an effect has to be in
 * place when the call returns.
 */
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/activities/fuggooScript.h"
#include "game/activities/tapBalloom.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace game;

namespace {

// A station with its five view objects and a basket of three balloons; the
// tap forwarder sits two levels below the station.
struct BalloonStation : ::testing::Test {
    Engine engine;
    World& world = engine.world();
    fuggooScript* station = nullptr;
    tapBalloom* tap = nullptr;
    GameObject *controls, *hand, *camera, *stationBalloon, *followUp;
    GameObject* basket[3];

    void SetUp() override {
        engine.log().setEcho(false);
        GameObject* root = world.createObject("Station");
        station = root->addComponent<fuggooScript>();
        auto make = [&](const char* name, bool active) {
            GameObject* o = world.createObject(name);
            o->setActive(active);
            return o;
        };
        // These flags read 00110 together, the filling view, so the first step of the view test
        // has to flip all five.
        controls = make("Controls", false);
        hand = make("Hand", false);
        camera = make("Camera", true);
        stationBalloon = make("StationBalloon", true);
        followUp = make("FollowUp", false);
        station->playerControls = Ref<GameObject>(controls);
        station->baloonInplayerHand = Ref<GameObject>(hand);
        station->balloonCamera = Ref<GameObject>(camera);
        station->baloonObject = Ref<GameObject>(stationBalloon);
        station->turnThisOn = Ref<GameObject>(followUp);
        for (int i = 0; i < 3; ++i) {
            basket[i] = make(("Basket" + std::to_string(i)).c_str(), false);
            station->balloonsInBasket.push_back(Ref<GameObject>(basket[i]));
        }
        // The tap gets no reference to the station here, so a call through it only arrives if the
        // tap finds the station itself.
        GameObject* nozzle = world.createObject("Nozzle", world.createObject("Pump", root));
        tap = nozzle->addComponent<tapBalloom>();
    }
    // Active flags of controls, hand, camera, station balloon, follow-up.
    std::string view() const {
        std::string s;
        for (GameObject* o : {controls, hand, camera, stationBalloon, followUp})
            s += o->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(BalloonStation, ViewsFollowTheLastCall) {
    const std::string play = "11001", filling = "00110";
    struct Step {
        int32_t x;
        bool viaTap;
        const std::string& expected;
    } steps[] = {{1, false, play},   {1, false, play},  {0, false, filling}, {2, true, play},
                 {0, true, filling}, {-1, false, play}, {0, false, filling}};
    for (const Step& s : steps) {
        if (s.viaTap)
            tap->checkTap(s.x);
        else
            station->balloonFilled(s.x);
        EXPECT_EQ(s.expected, view()) << "balloonFilled(" << s.x << ")";
        EXPECT_EQ(s.x != 0, station->inPlayView());
    }
}

TEST_F(BalloonStation, BasketShowsBalloonsInOrderAndStopsWhenFull) {
    // Five calls for three balloons: the fourth and fifth must leave 111 as it is rather than
    // reach past the end of the basket.
    std::string expected[] = {"100", "110", "111", "111", "111"};
    for (const std::string& e : expected) {
        station->turnBalloonOn();
        std::string shown;
        for (GameObject* b : basket)
            shown += b->activeSelf() ? '1' : '0';
        EXPECT_EQ(e, shown);
    }
}

} // namespace
