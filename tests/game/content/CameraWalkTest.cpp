#include "engine/camera/CameraClearance.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "game/narrative/CameraManager.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;

// A stretch of the walk: where she goes, named after the room it ends in.
struct Leg {
    const char* room;
    Vec3 to; // feet; y is only a hint of the floor (found below it)
};

// Through the front door, every room of the ground floor, up the stairs, every
// room upstairs, down again and out; round the furniture and the doors' swing.
const std::vector<Leg> HomeWalk = {
    {"front garden", {0, 0, 9}},
    {"front garden", {0, 0, 7}},
    {"hall", {0, 0, 3.2f}},
    {"hall", {0.3f, 0, 2.0f}},
    {"living room", {3.0f, 0, 2.0f}},
    {"living room", {4.5f, 0, 0.5f}},
    {"living room", {5.4f, 0, -1.2f}},
    {"living room", {5.4f, 0, -3.2f}},
    {"living room", {3.3f, 0, -3.2f}},
    {"living room", {3.2f, 0, 0.8f}},
    {"living room", {3.0f, 0, 2.0f}},
    {"hall", {0.3f, 0, 2.0f}},
    {"kitchen", {-3.0f, 0, 2.0f}},
    {"kitchen", {-4.2f, 0, 1.2f}},
    {"kitchen", {-5.7f, 0, 1.0f}},
    {"kitchen", {-5.7f, 0, -2.5f}},
    {"kitchen", {-3.0f, 0, -2.5f}},
    {"kitchen", {-2.6f, 0, 1.0f}},
    {"kitchen", {-2.6f, 0, 2.0f}},
    {"hall", {-1.3f, 0, 2.2f}},
    {"stairs up", {-1.3f, 3.2f, -4.0f}},
    {"upper hall", {0.4f, 3.2f, -4.2f}},
    {"upper hall", {0.3f, 3.2f, 2.0f}},
    {"children's room", {3.0f, 3.2f, 2.0f}},
    {"children's room", {4.5f, 3.2f, 0.5f}},
    {"children's room", {4.6f, 3.2f, -2.3f}},
    {"children's room", {3.0f, 3.2f, 2.0f}},
    {"upper hall", {0.8f, 3.2f, 2.0f}},
    {"upper hall", {0, 3.2f, 3.5f}},
    {"bathroom", {-2.8f, 3.2f, 3.5f}},
    {"bathroom", {-4.4f, 3.2f, 2.0f}},
    {"bathroom", {-2.8f, 3.2f, 3.5f}},
    {"upper hall", {0, 3.2f, 3.0f}},
    {"upper hall", {0, 3.2f, -4.1f}},
    {"parents' room", {-2.8f, 3.2f, -4.1f}},
    {"parents' room", {-3.7f, 3.2f, -4.0f}},
    {"parents' room", {-3.7f, 3.2f, -2.4f}},
    {"parents' room", {-5.4f, 3.2f, -1.6f}},
    {"parents' room", {-3.7f, 3.2f, -2.4f}},
    {"parents' room", {-3.7f, 3.2f, -4.0f}},
    {"parents' room", {-2.8f, 3.2f, -4.1f}},
    {"upper hall", {-1.3f, 3.2f, -4.1f}},
    {"stairs down", {-1.3f, 0, 2.2f}},
    {"hall", {0, 0, 3.2f}},
    {"front garden", {0, 0, 8}},
};

// In at the school's entrance and along the corridor; the classroom and the
// office (whose doors stay shut) walked round from where a level puts her.
const std::vector<Leg> CorridorWalk = {
    {"school yard", {0, 0, 81}},     {"corridor", {0, 0, 86.7f}}, {"corridor", {-10.5f, 0, 86.8f}},
    {"corridor", {10.5f, 0, 86.8f}}, {"corridor", {0, 0, 86.7f}}, {"school yard", {0, 0, 81}},
};
const std::vector<Leg> ClassroomWalk = {
    {"classroom", {-6.0f, 0, 89.1f}},  {"classroom", {-8.5f, 0, 89.1f}}, {"classroom", {-8.5f, 0, 97.5f}},
    {"classroom", {0.3f, 0, 97.6f}},   {"classroom", {0.3f, 0, 91.8f}},  {"classroom", {-6.25f, 0, 91.8f}},
    {"classroom", {-6.25f, 0, 89.1f}},
};
const std::vector<Leg> OfficeWalk = {
    {"office", {5.0f, 0, 89.0f}}, {"office", {10.5f, 0, 89.5f}}, {"office", {10.5f, 0, 97.5f}},
    {"office", {5.5f, 0, 97.0f}}, {"office", {5.0f, 0, 92.5f}},  {"office", {5.0f, 0, 89.0f}},
};

constexpr float WalkSpeed = 1.6f;   // metres a second
constexpr float Step = 1.0f / 30;   // a frame
constexpr float OrbitSpeed = 20;    // degrees a second the player turns the camera
constexpr float HeadHeight = 1.55f; // her eyes above her feet
constexpr float ScreenAspect = 16.0f / 9;
constexpr int32_t PlayerLayer = 9;

struct Tally {
    int frames = 0, clear = 0;
    std::map<std::string, std::pair<int, int>> rooms; // clear, all
    std::string firstFault;
    // Places on the walk where her body would stand inside something (the walk is wrong there).
    std::vector<std::string> blockedWalk;
    std::set<std::string> blockedKeys;
};

// Walks the player along `walk` with `liveCamera` showing her, and checks each
// frame that the output camera is clear of every collider (a ball holding its
// near plane touches none) and that her head is on screen with nothing between.
void walk(test_support::ShippedGame& game, const std::vector<Leg>& legs, Tally& tally, bool orbit) {
    World& world = game.world();
    GameObject* player = world.find("/Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->isKinematic = true;
    auto* brain = game::CameraManager::Instance()->brain();
    ASSERT_NE(brain, nullptr);
    auto* camera = brain->getComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    auto& physics = game.engine.get<PhysicsWorld>();
    game::CameraManager* cameras = game::CameraManager::Instance();
    const int32_t solid =
        PhysicsSettings::AllLayers & ~(1 << PlayerLayer) & ~(1 << PhysicsSettings::IgnoreRaycastLayer);

    auto floorBelow = [&](Vec3 p) {
        RaycastHit hit;
        if (physics.raycast(p + Vec3{0, 0.9f, 0}, Vec3{0, -1, 0}, hit, 2.5f, 1 << 8,
                            QueryTriggerInteraction::Ignore))
            return hit.point.y;
        return p.y;
    };

    Vec3 at = legs.front().to;
    at.y = floorBelow(at);
    Vec3 ahead{legs[1].to.x - at.x, 0, legs[1].to.z - at.z};
    player->transform().setPositionAndRotation(at, Quat::lookRotation(ahead));
    game.run(0.5f, Step);
    for (size_t i = 1; i < legs.size(); ++i) {
        Vec3 from = at, to = legs[i].to;
        Vec3 flat{to.x - from.x, 0, to.z - from.z};
        float length = Vec3::distance(from, to);
        int frames = std::max(1, int(length / (WalkSpeed * Step)));
        Quat facing = flat.sqrLength() > 1e-6f ? Quat::lookRotation(flat) : player->transform().rotation();
        for (int f = 1; f <= frames; ++f) {
            Vec3 p = Vec3::lerp(from, to, float(f) / frames);
            p.y = floorBelow(p);
            player->transform().setPositionAndRotation(p, facing);
            if (orbit) {
                OrbitAxis& h = cameras->MainCamera->horizontal;
                h.value = h.limit(h.value + OrbitSpeed * Step);
            }
            world.step(Step);
            for (float height : {0.55f, 1.25f}) {
                std::vector<Collider*> in;
                if (physics.overlapSphere(p + Vec3{0, height, 0}, 0.25f, in, solid,
                                          QueryTriggerInteraction::Ignore)) {
                    char text[200];
                    std::snprintf(text, sizeof text, "leg %zu to the %s: (%.2f %.2f %.2f) in %s", i,
                                  legs[i].room, p.x, p.y, p.z, in.front()->gameObject().name().c_str());
                    std::string key = std::to_string(i) + in.front()->gameObject().name();
                    if (tally.blockedKeys.insert(key).second) tally.blockedWalk.push_back(text);
                    break;
                }
            }

            Vec3 eye = camera->transform().position();
            // Where she is after the step (physics may hold her a little behind the place she was put).
            Vec3 head = player->transform().position() + Vec3{0, HeadHeight, 0};
            float radius =
                CameraClearance::nearPlaneRadius(camera->nearClip, camera->fieldOfView, ScreenAspect);
            std::vector<Collider*> touching;
            bool inside =
                physics.overlapSphere(eye, radius, touching, solid, QueryTriggerInteraction::Ignore);
            RaycastHit hit;
            Vec3 toHead = head - eye;
            bool blocked =
                physics.raycast(eye, toHead, hit, toHead.length(), solid, QueryTriggerInteraction::Ignore);
            Vec2 screen{1280, 720}, onScreen;
            bool shown = camera->worldToScreenPoint(head, screen, onScreen) && onScreen.x >= 0 &&
                         onScreen.x <= screen.x && onScreen.y >= 0 && onScreen.y <= screen.y;
            bool ok = !inside && !blocked && shown;
            ++tally.frames;
            auto& room = tally.rooms[legs[i].room];
            ++room.second;
            if (ok) {
                ++tally.clear;
                ++room.first;
            } else if (tally.firstFault.empty()) {
                char text[320];
                std::snprintf(text, sizeof text, "%s: feet (%.2f %.2f %.2f) camera (%.2f %.2f %.2f): %s%s%s",
                              legs[i].room, p.x, p.y, p.z, eye.x, eye.y, eye.z,
                              inside ? ("inside " + touching.front()->gameObject().name() + " ").c_str() : "",
                              blocked ? ("head behind " + hit.collider->gameObject().name() + " ").c_str()
                                      : "",
                              shown ? ""
                                    : ("head off screen at " + std::to_string(int(onScreen.x)) + "," +
                                       std::to_string(int(onScreen.y)))
                                          .c_str());
                tally.firstFault = text;
            }
        }
        at = to;
        at.y = floorBelow(at);
    }
}

void report(const char* what, const Tally& tally) {
    std::printf("%s: %d of %d frames clear (%.1f%%)\n", what, tally.clear, tally.frames,
                tally.frames ? 100.0 * tally.clear / tally.frames : 0.0);
    for (const auto& [room, counts] : tally.rooms)
        std::printf("  %-16s %4d / %4d\n", room.c_str(), counts.first, counts.second);
    if (!tally.firstFault.empty()) std::printf("  first fault: %s\n", tally.firstFault.c_str());
    for (const auto& b : tally.blockedWalk)
        std::printf("  walk goes through: %s\n", b.c_str());
}

struct CameraWalkCase {
    const char* name;
    const char* levelCamera; // a fixed level camera made live instead of the free-look one
    bool orbit;
    float leastShare;
};

class CameraWalkTest : public ::testing::TestWithParam<CameraWalkCase> {};

// The share of frames in which the camera is clear and sees her, walking every
// room of the home and the school, up and down the stairs.
TEST_P(CameraWalkTest, TheCameraStaysClearAndSeesHerHeadThroughEveryRoom) {
    const CameraWalkCase& c = GetParam();
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    // The story's opening cutscene would hold the camera: the walk is the player's.
    GameObject* cutscenes = game.world().find("/Cutscenes");
    ASSERT_NE(cutscenes, nullptr);
    cutscenes->setActive(false);
    game.run(0.5f, Step);
    if (c.levelCamera) {
        GameObject* shot = game.world().findByPath(c.levelCamera);
        ASSERT_NE(shot, nullptr) << c.levelCamera;
        shot->transform().setParent(nullptr);
        shot->setActive(true);
    }
    Tally tally;
    walk(game, HomeWalk, tally, c.orbit);
    for (const auto* school : {&CorridorWalk, &ClassroomWalk, &OfficeWalk})
        walk(game, *school, tally, c.orbit);
    report(c.name, tally);
    VirtualCamera* live = game::CameraManager::Instance()->brain()->liveCamera();
    std::printf("  live camera: %s\n", live ? live->gameObject().name().c_str() : "none");
    ASSERT_GT(tally.frames, 0);
    EXPECT_TRUE(tally.blockedWalk.empty()) << "the walk must go where she can walk";
    EXPECT_GE(float(tally.clear) / float(tally.frames), c.leastShare) << tally.firstFault;
}

INSTANTIATE_TEST_SUITE_P(Shipped, CameraWalkTest,
                         ::testing::Values(CameraWalkCase{"FreeLook", nullptr, false, 1.0f},
                                           CameraWalkCase{"FreeLookTurning", nullptr, true, 1.0f},
                                           CameraWalkCase{"LightsOutIndoorCam",
                                                          "/Levels/Lights Out/Indoor Cam", false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
