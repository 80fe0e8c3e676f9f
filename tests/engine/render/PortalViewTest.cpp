#include "engine/render/PortalView.h"

#include "engine/math/Quat.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A room 10 m square and 3 m high around the origin with one doorway in its +z wall;
// the eye stands in the middle looking along +z (or back along -z).
PortalView roomView(bool facingDoor) {
    Mat4 view = Mat4::view({0, 1.5f, 0}, facingDoor ? Quat::identity() : Quat::euler(0, 180, 0));
    Mat4 projection = Mat4::perspective(60, 16.0f / 9, 0.1f, 200);
    PortalView v;
    v.begin(projection * view);
    v.addCell(Mat4::identity(), {-5, 0, -5}, {5, 3, 5}, true);
    v.addPortal(Mat4::trs({0, 1.1f, 5}, Quat::identity(), {1, 1, 1}), {-0.5f, -1.1f, -0.1f},
                {0.5f, 1.1f, 0.1f});
    return v;
}

TEST(PortalViewTest, FromInsideARoomOnlyTheRoomAndWhatItsDoorwayShowsAreSeen) {
    struct Case {
        const char* what;
        bool facingDoor;
        Vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {"a chair in the room", true, {3, 0.5f, 3}, 0.5f, true},
        {"a wall reaching into the room", true, {6, 1, 0}, 1.5f, true},
        {"a house straight through the doorway", true, {0, 2, 20}, 1, true},
        {"a tree at the doorway's edge", true, {1.2f, 1, 20}, 1, true},
        {"a house behind the wall beside the doorway", true, {12, 1, 20}, 1, false},
        {"a roof high above the doorway", true, {0, 15, 20}, 1, false},
        {"the street behind the back wall", false, {0, 1, -20}, 2, false},
        {"something behind the eye (left to the view's own culling)", true, {0, 1, -20}, 1, true},
    };
    for (const Case& c : cases) {
        PortalView v = roomView(c.facingDoor);
        EXPECT_EQ(v.sees(c.centre, c.radius), c.seen) << c.what;
    }
}

// From the garden, 12 m in front of the doorway: the walls and the roof show, what
// stands wholly inside shows only through the doorway.
TEST(PortalViewTest, FromOutsideWhatIsShutInShowsOnlyThroughTheDoorway) {
    Mat4 view = Mat4::view({0, 1.5f, 17}, Quat::euler(0, 180, 0)); // looking back along -z
    Mat4 projection = Mat4::perspective(60, 16.0f / 9, 0.1f, 200);
    PortalView v;
    v.begin(projection * view);
    v.addCell(Mat4::identity(), {-5, 0, -5}, {5, 3, 5}, false);
    v.addPortal(Mat4::trs({0, 1.1f, 5}, Quat::identity(), {1, 1, 1}), {-0.5f, -1.1f, -0.1f},
                {0.5f, 1.1f, 0.1f});
    struct Case {
        const char* what;
        Vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {"the front wall (reaching out of the cell)", {0, 1.5f, 5}, 5, true},
        {"a lamp inside, in line with the doorway", {0, 1, 0}, 0.4f, true},
        {"a bed inside, off to the side", {-4, 0.5f, -3}, 0.5f, false},
        {"a tree in the garden", {6, 2, 8}, 1.5f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v.sees(c.centre, c.radius), c.seen) << c.what;
    // A bed as a box: hidden, and so is the shadow it throws inside the walls; the front
    // wall's shadow falls outside. From inside the room every shadow may show.
    Mat4 bed = Mat4::trs({-4, 0, -3}, Quat::identity(), {1, 1, 1});
    EXPECT_FALSE(v.sees(bed, {-0.5f, 0, -1}, {0.5f, 0.6f, 1}));
    EXPECT_FALSE(v.shadowSeen(bed, {-0.5f, 0, -1}, {0.5f, 0.6f, 1}));
    EXPECT_TRUE(v.shadowSeen(Mat4::identity(), {-5.1f, 0, 4.9f}, {5.1f, 3, 5.1f}));
    EXPECT_TRUE(roomView(true).shadowSeen(Mat4::trs({12, 0, 20}, Quat::identity(), {1, 1, 1}), {-1, 0, -1},
                                          {1, 2, 1}))
        << "the street outside may throw its shadow into the room";
}

TEST(PortalViewTest, WithNoCellsEverythingIsSeen) {
    PortalView v;
    v.begin(Mat4::perspective(60, 1, 0.1f, 100));
    EXPECT_FALSE(v.active());
    EXPECT_TRUE(v.sees({12, 1, 20}, 1));
    EXPECT_TRUE(PortalView{}.sees({12, 1, 20}, 1));
}

} // namespace
} // namespace engine
