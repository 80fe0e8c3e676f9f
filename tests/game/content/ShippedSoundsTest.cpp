#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixdownAudioBackend.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"
#include "game/activities/dogSelection.h"
#include "game/characters/VehicleSeat.h"
#include "game/core/GameManager.h"
#include "game/levels/Activity.h"
#include "game/levels/ActivityManager.h"
#include "game/narrative/TimelineManager.h"
#include "game/props/EngineSound.h"
#include "game/toolkit/ButtonEventsAssign.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

using Role = VoiceMixer::Role;

// The shipped game, headless, with a store of its own and every sound mixed into
// memory by the device's mixer as the frames pass.
struct ShippedSounds : ::testing::Test {
    test_support::ShippedGame game;
    Audio& audio = game.engine.get<Audio>();
    MixdownAudioBackend* mixdown = nullptr;
    std::filesystem::path storeFile;

    void SetUp() override {
        static std::atomic<int> counter{0};
        storeFile = std::filesystem::temp_directory_path() / ("shipped-sounds-" + std::to_string(::getpid()) +
                                                              "-" + std::to_string(counter++) + ".db");
        game.engine.set(KeyValueStore::open(storeFile, game.engine.log()));
        auto owned = std::make_unique<MixdownAudioBackend>([this] { return audio.clock(); });
        mixdown = owned.get();
        audio.setBackend(std::move(owned));
    }
    void TearDown() override {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(storeFile.string() + suffix, ec);
    }

    // The music starts on the splash and is kept; then the gameplay world with the
    // level named `level` switched on.
    bool startLevel(const std::string& level) {
        if (!game.load("Splash")) return false;
        game.run(0.5f);
        if (!game.load("GamePlay")) return false;
        GameObject* levels = game.world().find("/Levels");
        if (!levels) return false;
        int index = 0;
        for (GameObject* child : levels->children()) {
            if (child->name() == level) break;
            ++index;
        }
        EXPECT_LT(index, static_cast<int>(levels->children().size())) << "no level " << level;
        game.engine.find<KeyValueStore>()->setInt("Activity", index);
        if (!game.load("GamePlay")) return false;
        game.run(0.1f);
        return true;
    }
    GameObject& find(const std::string& path) {
        GameObject* o = game.world().find(path);
        EXPECT_NE(o, nullptr) << path;
        static GameObject* none = nullptr;
        return o ? *o : *none;
    }
    // Plays since `from` (an index into played()) of `clip`.
    int playsOf(const std::string& clip, size_t from = 0) const {
        const auto& played = audio.played();
        return static_cast<int>(
            std::count_if(played.begin() + static_cast<std::ptrdiff_t>(std::min(from, played.size())),
                          played.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
    }
};

float peakOf(const std::vector<float>& v, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        p = std::max(p, std::abs(v[i]));
    return p;
}

float rmsOf(const std::vector<float>& v, size_t from, size_t to) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i, ++n)
        sum += double{v[i]} * v[i];
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

float dB(float level) {
    return 20 * std::log10(std::max(level, 1e-6f));
}

// Space: a jump sound as she leaves the ground, the landing as she comes down,
// nothing for standing still.
TEST_F(ShippedSounds, SheJumpsAndLandsAudibly) {
    ASSERT_TRUE(startLevel("School Bus"));
    game.run(1);
    const size_t before = audio.played().size();
    auto jumps = [&] { return playsOf("audio/jump_1.ogg", before) + playsOf("audio/jump_2.ogg", before); };
    Input& input = game.engine.get<Input>();
    // Frames as the game's loop runs them, so the key's press is seen.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            input.beginFrame();
            game.world().step(1.0f / 60);
            input.endFrame();
        }
    };
    input.pressKey("space");
    frames(2);
    input.releaseKey("space");
    frames(12);
    EXPECT_EQ(1, jumps());
    EXPECT_EQ(0, playsOf("audio/land.ogg", before)) << "still in the air";
    game.run(1.5f);
    EXPECT_EQ(1, playsOf("audio/land.ogg", before));
    game.run(2);
    EXPECT_EQ(1, jumps());
    EXPECT_EQ(1, playsOf("audio/land.ogg", before)) << "standing still is silent";
}

// The car's and the motorbike's engines run while she drives, idle low at rest
// and rise in pitch and level as the vehicle speeds up; they stop when she gets off.
TEST_F(ShippedSounds, TheEnginesFollowTheirSpeed) {
    struct Case {
        const char* level;
        const char* vehicle;
        bool bike;
    };
    for (Case c : {Case{"Drive to School", "/Car", false}, Case{"Ride", "/Bike", true}}) {
        SCOPED_TRACE(c.vehicle);
        ASSERT_TRUE(startLevel(c.level));
        game.run(1);
        if (c.bike) // past Mrs. Green's two cutscenes
            for (int i = 0; i < 2; ++i) {
                find("/Timelines").getComponent<game::TimelineManager>()->SkipCutscene();
                game.run(1);
            }
        GameObject& vehicle = find(c.vehicle);
        auto* car = vehicle.getComponent<CarController>();
        auto* bike = vehicle.getComponent<MotorbikeController>();
        auto* sound = vehicle.getComponent<game::EngineSound>();
        auto* source = vehicle.getComponent<AudioSource>();
        ASSERT_TRUE((car || bike) && sound && source);
        ASSERT_TRUE(sound->running()) << "the level seats her on it";
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(sound->IdlePitch, source->pitch, 0.05f);
        const float idleVolume = source->volume;
        (bike ? bike->controls : car->controls).throttle = 1;
        float lastPitch = source->pitch;
        for (int i = 0; i < 4; ++i) {
            game.run(0.5f);
            EXPECT_GT(source->pitch, lastPitch + 0.02f)
                << "still speeding up after " << (i + 1) * 0.5 << " s";
            lastPitch = source->pitch;
        }
        EXPECT_GT(source->volume, idleVolume);
        EXPECT_GT(bike ? bike->forwardSpeed() : car->forwardSpeed(), 5);
        // As the level's end does.
        vehicle.getComponent<game::VehicleSeat>()->GetOut();
        auto* manager = find("/Managers").getComponent<game::GameManager>();
        if (c.bike)
            manager->Ride(false);
        else
            manager->Drive(false);
        game.run(0.2f);
        EXPECT_FALSE(source->isPlaying());
    }
}

// Switches, the pump, a quiz answer and the pets sound where the player uses them, each from the
// object it belongs to.
TEST_F(ShippedSounds, WhatSheSwitchesPumpsAndChoosesAnswers) {
    struct Step {
        // A button to click, or a lamp's switch whose press has filled (a held press
        // runs the switch's events when it is full).
        const char* button;
        const char* clip;
        const char* source;
    };
    struct Case {
        const char* level;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Lights Out",
         {{"/Levels/Lights Out/Hall Lamp/Switch", "audio/lamp_switch.ogg", "/Levels/Lights Out/Hall Lamp"},
          {"/Levels/Lights Out/Kitchen Lamp/Switch", "audio/lamp_switch.ogg",
           "/Levels/Lights Out/Kitchen Lamp"}}},
        {"Fill Balloons",
         {{"/Levels/Fill Balloons/Level UI/Pump Button", "audio/balloon_pump.ogg",
           "/Levels/Fill Balloons/Pumps"},
          {"/Levels/Fill Balloons/Level UI/Pump Button", "audio/balloon_pump.ogg",
           "/Levels/Fill Balloons/Pumps"}}},
        {"The Dog", {{"/Levels/The Dog/Dog/Stroke Spot", "audio/dog_bark.ogg", "/Levels/The Dog/Dog"}}},
        // Adam is in class: marking him absent is a mistake.
        {"Attendance",
         {{"/Levels/Attendance/Level UI/Absent Button", "audio/wrong.ogg", "/Levels/Attendance/Mistakes"}}},
        {"Quiz",
         {{"/Levels/Quiz/Level UI/Quiz Panel/Submit Button", "audio/wrong.ogg",
           "/Levels/Quiz/Level UI/Quiz Panel"}}},
        {"Pet",
         {{"/Levels/Pet/Level UI/Next Button", "audio/cat_meow.ogg", "/Levels/Pet/Cat"},
          {"/Levels/Pet/Level UI/Next Button", "audio/rabbit_sniff.ogg", "/Levels/Pet/Rabbit"},
          {"/Levels/Pet/Level UI/Next Button", "audio/dog_bark.ogg", "/Levels/Pet/Dog"},
          {"/Levels/Pet/Level UI/Previous Button", "audio/rabbit_sniff.ogg", "/Levels/Pet/Rabbit"},
          {"/Levels/Pet/Level UI/Adopt Button", "audio/rabbit_sniff.ogg", "/Levels/Pet/Rabbit"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(startLevel(c.level));
        game.run(1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.button);
            const size_t before = audio.played().size();
            GameObject& target = find(step.button);
            if (auto* button = target.getComponent<Button>())
                button->click();
            else
                target.getComponent<game::ButtonEventsAssign>()->Events();
            game.run(0.7f);
            int from = 0;
            for (size_t i = before; i < audio.played().size(); ++i)
                if (audio.played()[i].clip == step.clip && audio.played()[i].source == step.source) ++from;
            EXPECT_EQ(1, from) << step.clip << " from " << step.source;
        }
    }
}

// The doors creak as she comes through, a won level sounds its jingle and the
// coins as the reward is credited, a lost one its own tune.
TEST_F(ShippedSounds, DoorsAndTheLevelsEndAreHeard) {
    ASSERT_TRUE(startLevel("School Bus"));
    game.run(0.5f);
    size_t before = audio.played().size();
    find("/Player").transform().setPosition({0, 0, 17.5f});
    game.run(1);
    int gate = 0;
    for (size_t i = before; i < audio.played().size(); ++i)
        if (audio.played()[i].clip == "audio/door.ogg" && audio.played()[i].source == "/Doors/Garden Gate")
            ++gate;
    EXPECT_EQ(1, gate) << "the garden gate swung open";
    before = audio.played().size();
    find("/Managers").getComponent<game::ActivityManager>()->CurrentActivityFailed();
    game.run(2);
    EXPECT_EQ(1, playsOf("audio/fail.ogg", before));
    EXPECT_EQ(0, playsOf("audio/win.ogg", before));

    ASSERT_TRUE(startLevel("School Bus"));
    game.run(0.5f);
    before = audio.played().size();
    find("/Levels/School Bus").getComponent<game::Activity>()->ActivityComplete(0);
    game.run(2);
    EXPECT_EQ(1, playsOf("audio/win.ogg", before));
    EXPECT_EQ(1, playsOf("audio/coin.ogg", before)) << "the reward credited";
    EXPECT_EQ(0, playsOf("audio/fail.ogg", before));
}

// The bus idles, rises in pitch as it drives up, grows louder as it comes near and
// lets its brakes go at the stop;
// the school bell rings when a lesson starts and when she is too late for school.
TEST_F(ShippedSounds, TheBusAndTheBellAreHeard) {
    ASSERT_TRUE(startLevel("School Bus"));
    auto* bus = find("/Levels/School Bus/Bus").getComponent<AudioSource>();
    ASSERT_TRUE(bus);
    game.run(1);
    EXPECT_TRUE(bus->isPlaying());
    const float idle = bus->pitch;
    const float far = bus->volume;
    game.run(6.5f); // the bus is on its way
    EXPECT_GT(bus->pitch, idle + 0.3f);
    game.run(7);
    EXPECT_EQ(1, playsOf("audio/bus_brake.ogg"));
    EXPECT_NEAR(idle, bus->pitch, 0.05f) << "at rest at the stop";
    EXPECT_GT(bus->volume, far + 0.1f) << "louder near than at the end of the street";

    const std::string bell = "audio/school_bell.ogg";
    ASSERT_TRUE(startLevel("Quiz"));
    game.run(1);
    EXPECT_EQ(1, playsOf(bell)) << "the lesson starts";
    ASSERT_TRUE(startLevel("Drive to School"));
    const size_t before = audio.played().size();
    game.run(19);
    EXPECT_EQ(0, playsOf(bell, before));
    game.run(3);
    EXPECT_EQ(1, playsOf(bell, before)) << "too late: the bell has rung";
}

// What a player hears in two busy moments of the shipped game, mixed as the device
// mixes it: the dealer's talk over the home music (speech must stay above the
// music in every half second a line sounds), and the arrival at school at
// full throttle, with the engine, the street music, the win jingle and the coins
// at once (the sum must stay under full scale, where the device would clip).
TEST_F(ShippedSounds, TheMixNeverClipsAndSpeechStaysAboveTheMusic) {
    constexpr size_t Window = 2 * MixdownAudioBackend::Rate / 2;
    ASSERT_TRUE(startLevel("Tidy Up"));
    game.run(1.5f);
    const size_t talkFrom = (mixdown->catchUp(), 2 * mixdown->frames());
    find("/Timelines")
        .getComponent<game::TimelineManager>()
        ->PlayFromTimelines(game::Cutscene::PropertyDealerScene);
    game.run(30);
    mixdown->catchUp();
    const auto& speech = mixdown->role(Role::Speech);
    const auto& music = mixdown->role(Role::Music);
    int spoken = 0;
    float worst = 1e9f, sum = 0;
    for (size_t at = talkFrom; at + Window <= speech.size(); at += Window) {
        const float words = rmsOf(speech, at, at + Window);
        if (dB(words) < -35) continue; // between lines
        const float margin = dB(words) - dB(rmsOf(music, at, at + Window));
        worst = std::min(worst, margin);
        sum += margin;
        ++spoken;
    }
    ASSERT_GT(spoken, 25) << "the talk was heard";
    EXPECT_GT(worst, 0.0f) << "speech over the music, dB, in the worst half second";
    EXPECT_GE(sum / static_cast<float>(spoken), 10.0f) << "speech over the music, dB, on average";
    const float talkPeak = peakOf(mixdown->mix(), talkFrom, SIZE_MAX);
    EXPECT_LT(talkPeak, 0.95f);
    RecordProperty("speech_over_music_worst_dB", std::to_string(worst));
    RecordProperty("speech_over_music_mean_dB", std::to_string(sum / static_cast<float>(spoken)));
    RecordProperty("talk_peak", std::to_string(talkPeak));
    std::cout << "speech over music: worst " << worst << " dB, mean " << sum / static_cast<float>(spoken)
              << " dB over " << spoken << " half seconds; peak " << talkPeak << "\n";

    ASSERT_TRUE(startLevel("Drive to School"));
    game.run(1);
    const size_t driveFrom = (mixdown->catchUp(), 2 * mixdown->frames());
    mixdown->resetLimiterLowest();
    auto* car = find("/Car").getComponent<CarController>();
    ASSERT_TRUE(car);
    car->controls.throttle = 1;
    const size_t before = audio.played().size();
    for (int i = 0; i < 200 && playsOf("audio/win.ogg", before) == 0; ++i)
        game.run(0.1f);
    EXPECT_EQ(1, playsOf("audio/win.ogg", before)) << "the car reached the school gate";
    EXPECT_EQ(1, playsOf("audio/coin.ogg", before));
    game.run(2);
    mixdown->catchUp();
    // Before the limiter: the voices summed as they were set.
    float summed = 0;
    for (size_t i = driveFrom; i < mixdown->mix().size(); ++i)
        summed = std::max(summed, std::abs(mixdown->role(Role::Sound)[i] + mixdown->role(Role::Music)[i] +
                                           mixdown->role(Role::Speech)[i]));
    const float drivePeak = peakOf(mixdown->mix(), driveFrom, SIZE_MAX);
    EXPECT_LE(drivePeak, VoiceMixer::Ceiling + 1e-6f) << "what the device gets stays under full scale";
    // The levels are set so that even here the limiter only shaves the top off.
    EXPECT_GT(mixdown->limiterLowest(), 0.7f) << "the limiter had to take " << -dB(mixdown->limiterLowest())
                                              << " dB off: the sounds are set too loud";
    RecordProperty("arrival_peak_before_limiter", std::to_string(summed));
    RecordProperty("arrival_peak", std::to_string(drivePeak));
    std::cout << "arrival at school: " << dB(summed) << " dBFS summed, " << dB(drivePeak)
              << " dBFS out, limiter down to " << dB(mixdown->limiterLowest()) << " dB\n";
}

} // namespace
