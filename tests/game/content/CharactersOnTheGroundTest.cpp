#include "engine/animation/ModelInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;

// The full path of an object, for messages.
std::string pathOf(const GameObject& o) {
    std::string path;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        path = "/" + t->gameObject().name() + path;
    return path;
}

struct Standing {
    std::string who;
    float gap; // lower toe above what is under it; negative: below its top
    std::string on;
    std::string inside; // a collider her hips are in, or ""
};

constexpr int32_t CharacterLayer = 9;
// Hips this far above the lower toe: she is standing.
constexpr float StandingHips = 0.5f;

bool isUnder(const GameObject& o, const GameObject& root) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}

// Every character (a model with toes) active under `root`: how far its lower
// toe is above whatever is under it, and whether its hips are inside something.
std::vector<Standing> standing(test_support::ShippedGame& game, const std::string& root) {
    std::vector<Standing> out;
    auto& physics = game.engine.get<PhysicsWorld>();
    const int32_t solid = PhysicsSettings::DefaultRaycastLayers & ~(1 << CharacterLayer);
    game.world().forEachComponent<ModelInstance>([&](ModelInstance& model) {
        if (!model.gameObject().activeInHierarchy()) return;
        std::string who = pathOf(model.gameObject());
        if (who.rfind(root, 0) != 0) return;
        GameObject* left = model.findNode("LeftToes");
        GameObject* right = model.findNode("RightToes");
        GameObject* hips = model.findNode("Hips");
        if (!left || !right || !hips) return;
        Vec3 l = left->transform().position(), r = right->transform().position();
        Vec3 low = l.y < r.y ? l : r;
        Standing s{who, 0, "", ""};
        RaycastHit hit;
        // From a little above the toes: a desk or a table over the feet is not the floor.
        if (!physics.raycast(low + Vec3{0, 0.3f, 0}, {0, -1, 0}, hit, 3, solid,
                             QueryTriggerInteraction::Ignore))
            return;
        s.gap = low.y - hit.point.y;
        s.on = hit.collider->gameObject().name();
        // Standing up (not sitting on a chair or lying in bed), the hips are in nothing but her own collider.
        Vec3 pelvis = hips->transform().position();
        std::vector<Collider*> in;
        if (pelvis.y - low.y > StandingHips &&
            physics.overlapSphere(pelvis, 0.06f, in, solid, QueryTriggerInteraction::Ignore))
            for (Collider* c : in)
                if (!isUnder(c->gameObject(), model.gameObject())) s.inside = c->gameObject().name();
        out.push_back(s);
    });
    return out;
}

// A lower toe up to this far above the floor (its own thickness) stands on it.
constexpr float HighestToe = 0.09f;
constexpr float LowestToe = -0.04f;

void expectStanding(test_support::ShippedGame& game, const std::string& where, const std::string& root,
                    int& seen) {
    for (const Standing& s : standing(game, root)) {
        ++seen;
        EXPECT_TRUE(s.gap <= HighestToe && s.gap >= LowestToe)
            << where << ": " << s.who << " has her toes " << s.gap << " m above " << s.on;
        EXPECT_EQ("", s.inside) << where << ": " << s.who << " stands inside " << s.inside;
    }
}

// The scenes outside the game as they open, with their characters.
TEST(CharactersOnTheGroundTest, TheMenuAndLevelSelectionCastStandOnTheGround) {
    for (const char* scene : {"MainMenu", "LevelSelection"}) {
        SCOPED_TRACE(scene);
        test_support::ShippedGame game;
        ASSERT_TRUE(game.load(scene));
        game.run(1.0f);
        int seen = 0;
        expectStanding(game, scene, "/", seen);
        if (std::string(scene) == "MainMenu") {
            EXPECT_EQ(3, seen) << "the mother and the two children";
        }
    }
}

// Each level's own cast (standing, sitting or lying in bed), each level on alone.
TEST(CharactersOnTheGroundTest, EveryLevelsCastStandsOnWhatIsUnderIt) {
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    game.run(0.2f);
    GameObject* levels = game.world().findByPath("/Levels");
    ASSERT_NE(levels, nullptr);
    std::vector<GameObject*> all;
    for (size_t i = 0; i < levels->transform().childCount(); ++i)
        all.push_back(&levels->transform().child(i)->gameObject());
    int seen = 0;
    for (GameObject* level : all) {
        for (GameObject* other : all)
            other->setActive(other == level);
        game.run(0.5f);
        expectStanding(game, level->name(), "/Levels/" + level->name() + "/", seen);
    }
    EXPECT_GT(seen, 10) << "the levels' casts were found";
}

} // namespace

namespace {

// At bedtime the children lie under their covers: the body and the knees
// inside the duvet, the head out on the pillow.
TEST(CharactersOnTheGroundTest, TheSleepingChildrenLieUnderTheirCoversWithTheirHeadsOut) {
    test_support::ShippedGame game;
    ASSERT_TRUE(game.load("GamePlay"));
    game.run(0.2f);
    GameObject* levels = game.world().findByPath("/Levels");
    ASSERT_NE(levels, nullptr);
    for (size_t i = 0; i < levels->transform().childCount(); ++i) {
        GameObject& level = levels->transform().child(i)->gameObject();
        level.setActive(level.name() == "Bedtime");
    }
    game.run(0.5f);
    for (auto [child, covers] :
         {std::pair{"Sam In Bed", "Sam's Covers"}, std::pair{"Lily In Bed", "Lily's Covers"}}) {
        SCOPED_TRACE(child);
        GameObject* sleeper = game.world().findByPath(std::string("/Levels/Bedtime/") + child);
        GameObject* duvet = game.world().findByPath(std::string("/Levels/Bedtime/") + covers);
        ASSERT_NE(sleeper, nullptr);
        ASSERT_NE(duvet, nullptr);
        auto* model = sleeper->getComponent<ModelInstance>();
        ASSERT_NE(model, nullptr);
        Vec3 centre = duvet->transform().position(), half = duvet->transform().lossyScale() * 0.5f;
        auto under = [&](const char* node) {
            GameObject* n = model->findNode(node);
            EXPECT_NE(n, nullptr) << node;
            if (!n) return false;
            Vec3 p = n->transform().position() - centre;
            return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
        };
        for (const char* node : {"Hips", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot"})
            EXPECT_TRUE(under(node)) << node << " sticks out of the covers";
        EXPECT_FALSE(under("Head")) << "the head is on the pillow, not under the covers";
    }
}

} // namespace
