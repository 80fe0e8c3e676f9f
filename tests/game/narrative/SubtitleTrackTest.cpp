/*
 * Feeds a SubtitleTrackMixer two weighted inputs by hand and checks what lands on the label's Text
 * component. The same two behaviours and the same label serve each mixing case, so the cases
 * differ just in their weights. A last test goes through SubtitleTrack instead, from JSON to clip
 * to behaviour.
 */
#include "game/narrative/SubtitleTrack.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/narrative/SubtitleClip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::MixerInput;

struct SubtitleMixing : ::testing::Test {
    engine::Engine engine;
    engine::GameObject* label = engine.world().createObject("Subtitle");
    engine::Text* text = label->addComponent<engine::Text>();
    game::SubtitleBehaviour first, second;
    game::SubtitleTrackMixer mixer;

    // Text and colour start at values that no row of the mixing table expects, so a frame that
    // writes nothing cannot pass for one that does.
    SubtitleMixing() {
        first.subtitleText = "We're here!";
        second.subtitleText = "It's huge.";
        text->text = "left over";
        text->color = {1, 0, 0, 0.5f};
    }
    std::vector<MixerInput> inputs(float a, float b) {
        return {{nullptr, &first, a, 0}, {nullptr, &second, b, 0}};
    }
};

TEST_F(SubtitleMixing, LastActiveClipWinsAtItsOwnWeightInWhite) {
    struct Case {
        float first, second;
        const char* text;
        float alpha;
    } cases[] = {
        {0, 0, "", 0},                    // between clips
        {1, 0, "We're here!", 1},         // inside one clip
        {0.7f, 0.3f, "It's huge.", 0.3f}, // overlap: the later input, not a blend
        {0.4f, 0, "We're here!", 0.4f},   // easing
    };
    // The rows share one label, so each frame has to overwrite what the row before it left: the
    // first must clear "left over", and the last must bring back the first line after the overlap
    // showed the second.
    for (const auto& c : cases) {
        auto in = inputs(c.first, c.second);
        mixer.ProcessFrame(label, in);
        EXPECT_EQ(c.text, text->text) << c.first << "/" << c.second;
        EXPECT_FLOAT_EQ(c.alpha, text->color.a);
        EXPECT_FLOAT_EQ(1, text->color.r);
        EXPECT_FLOAT_EQ(1, text->color.g);
        EXPECT_FLOAT_EQ(1, text->color.b);
    }
}

TEST_F(SubtitleMixing, BoundToNoTextOrNothingChangesNothing) {
    engine::GameObject* plain = engine.world().createObject("NotAText");
    for (engine::GameObject* bound : {plain, static_cast<engine::GameObject*>(nullptr)}) {
        auto in = inputs(1, 0);
        mixer.ProcessFrame(bound, in);
        EXPECT_EQ("left over", text->text);
        // Green tells the fixture's red (0) from the mixer's white (1).
        EXPECT_FLOAT_EQ(0, text->color.g);
        EXPECT_FLOAT_EQ(0.5f, text->color.a);
    }
}

TEST_F(SubtitleMixing, ClipsCopyTheirLineIntoTheirBehaviour) {
    game::SubtitleTrack track;
    std::string error;
    auto clip = track.readClip(nlohmann::json::parse(R"({"subtitleText": "Hello"})"), error);
    ASSERT_TRUE(clip) << error;
    auto behaviour = clip->createBehaviour();
    EXPECT_EQ("Hello", dynamic_cast<game::SubtitleBehaviour&>(*behaviour).subtitleText);
    // A number where text belongs gives no clip, and the error names the offending field by its
    // path.
    EXPECT_FALSE(track.readClip(nlohmann::json::parse(R"({"subtitleText": 3})"), error));
    EXPECT_NE(std::string::npos, error.find("/subtitleText")) << error;
}

} // namespace
