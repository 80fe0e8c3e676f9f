#include "engine/render/GpuResources.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GpuResourcesTest, HandleCopiesStartEmptyAndDestructionReturnsNames) {
    auto resources = std::make_shared<GpuResources>();
    // Stand in for an upload without a GL context.
    resources->track(GpuResources::Kind::Texture, 7);
    GpuResources::Handles handles;
    handles.texture = 7;
    handles.adopt(resources);
    {
        GpuResources::Handles copy = handles;
        EXPECT_FALSE(copy.ownedBy(resources));
        EXPECT_EQ(copy.texture, 0u);
    }
    EXPECT_EQ(resources->liveCount(), 1u) << "destroying an empty copy must not release the original's name";
    GpuResources::Handles moved = std::move(handles);
    EXPECT_TRUE(moved.ownedBy(resources));
    moved.reset();
    EXPECT_EQ(resources->liveCount(), 0u);
    // A handle whose renderer is gone does nothing on reset.
    GpuResources::Handles stale;
    stale.texture = 3;
    {
        auto gone = std::make_shared<GpuResources>();
        stale.adopt(gone);
    }
    EXPECT_FALSE(stale.ownedBy(resources));
    stale.reset();
}

} // namespace
} // namespace engine
