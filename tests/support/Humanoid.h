/*
 * Builds a tree of game objects by hand, each placed relative to its parent, and returns the
 * animator added to its root. The spine chain comes first because both arms hang from the chest
 * and both legs from the hips, and one loop then makes the two sides as mirror images.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/Avatar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <memory>

namespace test_support {

// A stick figure facing +z with nodes named after the humanoid bones and an
// animator whose avatar maps them: hips at 1 m, arms hanging 0.3 + 0.3 m
// from shoulders at 1.5 m, legs 0.45 + 0.45 m.
inline engine::Animator* buildHumanoid(engine::World& world, const char* name = "Figure") {
    using engine::Vec3;
    engine::GameObject* root = world.createObject(name);
    auto node = [&](const char* n, engine::GameObject* parent, Vec3 local) {
        engine::GameObject* o = world.createObject(n, parent);
        o->transform().setLocalPosition(local);
        return o;
    };
    auto* hips = node("Hips", root, {0, 1, 0});
    auto* spine = node("Spine", hips, {0, 0.15f, 0});
    auto* chest = node("Chest", spine, {0, 0.15f, 0});
    auto* neck = node("Neck", chest, {0, 0.2f, 0});
    node("Head", neck, {0, 0.1f, 0});
    for (int side : {-1, 1}) {
        bool left = side < 0;
        // side is the sign of x, so left lies at negative x. The shoulder height is 1 + 0.15 +
        // 0.15 + 0.2 = 1.5 m.
        auto* shoulder = node(left ? "LeftShoulder" : "RightShoulder", chest, {0.1f * side, 0.2f, 0});
        auto* upper = node(left ? "LeftUpperArm" : "RightUpperArm", shoulder, {0.1f * side, 0, 0});
        auto* lower = node(left ? "LeftLowerArm" : "RightLowerArm", upper, {0, -0.3f, 0});
        node(left ? "LeftHand" : "RightHand", lower, {0, -0.3f, 0});
        auto* thigh = node(left ? "LeftUpperLeg" : "RightUpperLeg", hips, {0.1f * side, 0, 0});
        // The knee sits 0.02 m forward and the foot goes back by as much, so the leg is slightly
        // bent with its foot under the hip.
        auto* shin = node(left ? "LeftLowerLeg" : "RightLowerLeg", thigh, {0, -0.45f, 0.02f});
        node(left ? "LeftFoot" : "RightFoot", shin, {0, -0.45f, -0.02f});
    }
    auto* animator = root->addComponent<engine::Animator>();
    animator->avatar = std::make_shared<engine::Avatar>();
    return animator;
}

} // namespace test_support
