/*
 * Loads each .glb file found at any depth below the shipped models folder, stopping at the first
 * that fails. Files directly inside a folder named cast, apart from the pets, must also have a
 * node for each human bone, and a Walk clip that moves their hips must move them forward.
 */
#include "engine/animation/Avatar.h"
#include "engine/animation/ModelAsset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Every model the game ships loads, and the cast stands on the shared skeleton.
TEST(ShippedModelsTest, EveryModelLoadsAndTheCastHasTheHumanoidBones) {
    std::filesystem::path root = std::filesystem::path(GAME_CONTENT_DIR) / "models";
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "no shipped models";
    int loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The comparison is case-sensitive, so a file ending in .GLB is passed over.
        if (entry.path().extension() != ".glb") continue;
        std::string error;
        auto model = std::dynamic_pointer_cast<ModelAsset>(ModelAsset::loadFile(entry.path(), error));
        ASSERT_TRUE(model) << error;
        ++loaded;
        // Looks at the immediate parent folder alone; a model one level deeper does not count as
        // cast.
        bool cast = entry.path().parent_path().filename() == "cast";
        // The pets stand on their own four-legged skeleton.
        const std::string stem = entry.path().stem().string();
        bool pet = stem == "dog" || stem == "cat" || stem == "rabbit";
        if (!cast || pet) continue;
        // Walking carries the hips forward, along the engine's +z.
        if (const AnimationClip* walk = model->findClip("Walk"))
            for (const auto& channel : walk->channels)
                if (channel.node == "Hips" && channel.path == AnimationClip::Path::Translation) {
                    Vec3 moved = AnimationClip::sampleTranslation(channel, walk->duration()) -
                                 AnimationClip::sampleTranslation(channel, 0);
                    EXPECT_GT(moved.z, 0.1f) << entry.path().filename();
                    // Sideways drift must stay under a tenth of the forward distance: 1.2 forward
                    // allows less than 0.12.
                    EXPECT_LT(std::fabs(moved.x), moved.z * 0.1f) << entry.path().filename();
                }
        for (size_t b = 0; b < Avatar::BoneCount; ++b)
            EXPECT_GE(model->findNode(humanBoneName(static_cast<HumanBone>(b))), 0)
                << entry.path().filename() << " lacks " << humanBoneName(static_cast<HumanBone>(b));
    }
    // A folder that exists but holds no models fails here, whereas a missing folder skips the
    // test.
    EXPECT_GT(loaded, 0);
}

} // namespace
