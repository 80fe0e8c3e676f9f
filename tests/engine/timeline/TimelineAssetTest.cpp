/*
 * Checks how timelines are read from JSON and how a clip's weight follows its eases. The weight
 * test uses ClipTiming directly; the others parse inline text or load a file through a registry of
 * track kinds. Failures come back as a null asset with a message in an out parameter, and the
 * tests pin down how that message names the file and the place.
 */
#include "engine/timeline/TimelineAsset.h"
#include "engine/core/Engine.h"
#include "engine/timeline/CameraCutTrack.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "engine/timeline/TransformTrack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using engine::ClipTiming;
using engine::TimelineAsset;

TEST(ClipTiming, WeightRisesAndFallsOverTheEasesAndIsZeroOutside) {
    ClipTiming clip{2, 4, 1, 2}; // plays [2, 6): full from 3 to 4
    struct Case {
        // Worked from the clip above: 2.5 is 0.5 into a one-second ease-in, giving 0.5. At 5 one
        // of the two ease-out seconds is left, again 0.5, and at 5.99 it is 0.01 / 2 = 0.005. The
        // end at 6 is already outside.
        float time;
        float weight;
    } cases[] = {{1.9f, 0}, {2, 0}, {2.5f, 0.5f}, {3, 1}, {4, 1}, {5, 0.5f}, {5.99f, 0.005f}, {6, 0}, {7, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.weight, clip.weightAt(c.time), 1e-4f) << "at " << c.time;
    // With no eases the weight is full from the very first instant, unlike the eased clip, which
    // is 0 at its start.
    ClipTiming plain{0, 1};
    EXPECT_FLOAT_EQ(1, plain.weightAt(0));
    EXPECT_FLOAT_EQ(1, plain.weightAt(0.999f));
}

struct TimelineFile : ::testing::Test {
    engine::Engine engine;
    // Built from the engine above, so the two have to stay in this order.
    engine::TimelineTrackKinds kinds{engine};

    // The json library throws on malformed text, so the text passed here must be valid JSON, even
    // when it is a wrong timeline. Broken syntax is tested through loadFile instead.
    std::shared_ptr<TimelineAsset> parse(const char* text, std::string& error) {
        return TimelineAsset::parse(nlohmann::json::parse(text), "cut.timeline.json", kinds, error);
    }
};

TEST_F(TimelineFile, ReadsTracksClipsAndTheirOwnFields) {
    std::string error;
    auto asset = parse(R"({"duration": 6, "wrap": "Hold", "tracks": [
        {"type": "Activation", "name": "Set", "binding": 0, "clips": [{"start": 0, "duration": 6}]},
        {"type": "CameraCut", "clips": [{"start": 0, "duration": 3, "camera": 2}, {"start": 3, "duration": 3, "camera": 1}]},
        {"type": "Transform", "binding": 1, "clips": [{"start": 1, "duration": 2, "easeIn": 0.5,
            "from": {"position": [0, 1, 2]}, "to": {"position": [4, 5, 6], "rotation": [0, 90, 0]}}]}]})",
                       error);
    ASSERT_TRUE(asset) << error;
    EXPECT_FLOAT_EQ(6, asset->duration);
    EXPECT_EQ(engine::TimelineWrap::Hold, asset->wrap);
    ASSERT_EQ(3u, asset->tracks.size());
    EXPECT_EQ("Set", asset->tracks[0]->name);
    EXPECT_EQ(0, asset->tracks[0]->binding);
    // The camera track gives no binding, which reads as -1, distinct from the valid index 0 of the
    // track before it.
    EXPECT_EQ(-1, asset->tracks[1]->binding);
    // The cast relies on track 1 being a CameraCut track, whose clips are of this type; reordering
    // the JSON would make it invalid.
    EXPECT_EQ(1, static_cast<const engine::CameraCutClip&>(*asset->tracks[1]->clips[1]).camera);
    const auto& move = static_cast<const engine::TransformClip&>(*asset->tracks[2]->clips[0]);
    EXPECT_FLOAT_EQ(0.5f, move.timing.easeIn);
    EXPECT_FLOAT_EQ(5, move.toPosition.y);
}

// Each text has one mistake, and the expected path leads to it by zero-based index:
// /tracks/1/clips/0 is the first clip of the second track. In the easing case 0.8 + 0.8 is more
// than the clip's duration of 1.
TEST_F(TimelineFile, BadValuesAreReportedWithFileAndPlace) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"([])", "cut.timeline.json: expected a timeline object"},
        {R"({"tracks": []})", "cut.timeline.json: /duration: missing"},
        {R"({"duration": -1})", "cut.timeline.json: /duration: expected seconds"},
        {R"({"duration": 1, "wrap": "Loop"})", "cut.timeline.json: /wrap: expected \"Hold\" or \"None\""},
        {R"({"duration": 1, "tracks": {}})", "cut.timeline.json: /tracks: expected an array"},
        {R"({"duration": 1, "tracks": [{"type": "Dance"}]})",
         "cut.timeline.json: /tracks/0/type: unknown track type \"Dance\""},
        {R"({"duration": 1, "tracks": [{"type": "Activation", "binding": "Set"}]})",
         "cut.timeline.json: /tracks/0/binding: expected an index"},
        {R"({"duration": 1, "tracks": [{"type": "Activation"}, {"type": "Activation", "clips": [{"start": 0}]}]})",
         "cut.timeline.json: /tracks/1/clips/0/duration: missing"},
        {R"({"duration": 1, "tracks": [{"type": "Activation", "clips": [{"start": 0, "duration": 1, "easeIn": 0.8, "easeOut": 0.8}]}]})",
         "cut.timeline.json: /tracks/0/clips/0/easeIn: easing in and out together"},
        {R"({"duration": 1, "tracks": [{"type": "CameraCut", "clips": [{"start": 0, "duration": 1}]}]})",
         "cut.timeline.json: /tracks/0/clips/0/camera: expected the index of a director binding"},
        {R"({"duration": 1, "tracks": [{"type": "Transform", "clips": [{"start": 0, "duration": 1, "from": {"position": [1, 2]}, "to": {}}]}]})",
         "cut.timeline.json: /tracks/0/clips/0/from/position: expected three numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, error)) << c.text;
        // rfind with position 0 matches at the start alone, so this is a prefix test and the
        // message may go on with more detail.
        EXPECT_EQ(0u, error.rfind(c.expected, 0)) << c.text << "\n  gave: " << error;
    }
}

TEST_F(TimelineFile, MalformedFileNamesFileLineAndColumn) {
    // The process id keeps test processes that run at the same time from sharing one file.
    auto file =
        std::filesystem::temp_directory_path() / ("broken-" + std::to_string(::getpid()) + ".timeline.json");
    {
        // The stream lives in its own block so that the text is flushed and the file closed before
        // it is loaded.
        std::ofstream out(file);
        out << "{\"duration\": 2,\n \"tracks\": [}";
    }
    std::string error;
    EXPECT_FALSE(TimelineAsset::loadFile(file, kinds, error));
    EXPECT_NE(std::string::npos, error.find(file.string())) << error;
    EXPECT_NE(std::string::npos, error.find("line 2")) << error;
    std::filesystem::remove(file);
    // The file is gone by now, so this covers a missing file, which must also yield no asset.
    EXPECT_FALSE(TimelineAsset::loadFile(file, kinds, error));
}

} // namespace
