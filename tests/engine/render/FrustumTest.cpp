#include "engine/render/Frustum.h"
#include "engine/render/ShadowMap.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Eye at the origin looking along +z, 90 degrees up and down, square, near 1, far 100.
Mat4 viewProjection() {
    return Mat4::perspective(90, 1, 1, 100) * Mat4::view({}, Quat::identity());
}

TEST(FrustumTest, KeepsSpheresThatReachIntoTheView) {
    Frustum frustum(viewProjection());
    struct Case {
        Vec3 centre;
        float radius;
        bool inside;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true, "straight ahead"},
        {{0, 0, -10}, 1, false, "behind"},
        {{0, 0, -1}, 2.5f, true, "around the eye, reaching past the near plane"},
        {{0, 0, 150}, 10, false, "past the far plane"},
        {{0, 0, 105}, 10, true, "straddling the far plane"},
        {{30, 0, 10}, 1, false, "far to the right"},
        {{11, 0, 10}, 1.5f, true, "over the right edge"},
        {{0, -12, 10}, 1, false, "below"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.intersectsSphere(c.centre, c.radius), c.inside) << c.what;
}

TEST(ShadowMapTest, CoversTheNearViewAndWhatCanShadowIt) {
    ShadowMap map;
    Vec3 sun = Vec3{0, -1, 0.2f}.normalized();
    map.fit(viewProjection().inverse(), sun, 30, 1024);
    EXPECT_GT(map.texelSize(), 0);
    EXPECT_TRUE(map.reaches({0, 0, 10}, 1)) << "in view, near";
    EXPECT_TRUE(map.reaches({0, 60, 0}, 1)) << "high above the view, between it and the sun";
    EXPECT_FALSE(map.reaches({0, 0, 90}, 1)) << "in view but past the shadow distance";
    EXPECT_FALSE(map.reaches({80, 0, 0}, 1)) << "far to the side";
    // Only what lies over the map can take a shadow; beside it every lookup reads lit.
    EXPECT_TRUE(map.shades({0, 0, 10}, 1)) << "in view, near";
    EXPECT_TRUE(map.shades({0, 300, 10}, 1)) << "high above the map, along the light";
    EXPECT_FALSE(map.shades({0, 0, 150}, 2)) << "far down the view";
    EXPECT_FALSE(map.shades({-120, 0, 10}, 2)) << "far to the side";
    EXPECT_TRUE(map.shades({0, 0, 150}, 140)) << "far, but large enough to lie over it";

    // Turning the camera in place moves the covered area but keeps its texel size.
    float texel = map.texelSize();
    map.fit((Mat4::perspective(90, 1, 1, 100) * Mat4::view({}, Quat::euler(0, 70, 0))).inverse(), sun, 30,
            1024);
    EXPECT_FLOAT_EQ(map.texelSize(), texel);
    EXPECT_TRUE(map.reaches({10, 0, 3}, 1));
}

TEST(ShadowMapTest, SmallCameraMovesKeepTheMapAndItStillCoversTheView) {
    const Vec3 sun = Vec3{0.3f, -1, 0.4f}.normalized();
    auto fitted = [&](Vec3 eye) {
        ShadowMap map;
        map.fit((Mat4::perspective(60, 16.0f / 9, 0.1f, 500) * Mat4::view(eye, Quat::identity())).inverse(),
                sun, 40, 1024);
        return map;
    };
    const ShadowMap start = fitted({0, 2, 0});
    auto sameArea = [&](const ShadowMap& map) {
        for (int i = 0; i < 16; ++i)
            if (map.lightViewProjection().data()[i] != start.lightViewProjection().data()[i]) return false;
        return true;
    };
    // Walking pace for a few frames: the same map, so the same casters need no new pass.
    int kept = 0;
    for (int frame = 1; frame <= 30; ++frame)
        if (sameArea(fitted({0, 2, 0.03f * float(frame)}))) ++kept;
    EXPECT_GT(kept, 20) << "a camera creeping forward keeps the map most frames";
    // Wherever the camera goes, what it sees near by is covered.
    for (float z : {0.0f, 0.7f, 1.9f, 3.3f, 7.0f, 25.0f}) {
        const ShadowMap map = fitted({0, 2, z});
        for (Vec3 seen : {Vec3{0, 0, z + 2}, Vec3{-15, 0, z + 25}, Vec3{15, 0, z + 25}, Vec3{0, 0, z + 38}})
            EXPECT_TRUE(map.reaches(seen, 0))
                << "eye at z " << z << ", point at x " << seen.x << " z " << seen.z;
    }
}

} // namespace
} // namespace engine
