/*
 * Runs small scene components in a test world: each test builds a few objects, steps frames so
 * that the components start and update, and compares transforms, colours, colliders or active
 * flags with worked-out values. The timed tests take their baseline after a first frame and
 * measure from there. The component methods called directly are checked straight after the call,
 * without a frame in between. The car tests at the end use a richer fixture that supplies a car
 * and a store for the selected character.
 */
#include "tests/game/core/GameSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "game/characters/CarCharacters.h"
#include "game/core/Keys.h"
#include "game/props/CityActivator.h"
#include "game/props/Fan.h"
#include "game/props/GenerateColliders.h"
#include "game/props/PositionRotationSet.h"
#include "game/props/Rotate.h"
#include "game/props/Trail.h"

using namespace engine;
using namespace game;

namespace {

// Two rotations agree when they carry the three axes to the same places.
void expectSameRotation(Quat expected, Quat actual, const std::string& what) {
    // Comparing where the axes land avoids comparing quaternion components, where q and -q differ
    // in sign yet stand for the same rotation.
    for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()}) {
        Vec3 a = expected * axis, b = actual * axis;
        EXPECT_NEAR(a.x, b.x, 1e-3) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3) << what;
    }
}

using PropsTest = gametest::EngineFixture;

TEST_F(PropsTest, FanSpinsAboutTheFirstAxisSetOfItsOwnAxes) {
    struct Case {
        // When several flags are set, x goes before y and y before z: with all three set and
        // clockWise on, the expected turn is -250 degrees about x alone.
        bool x, y, z, clockWise;
        Vec3 expectedTurn; // Euler degrees after one second, about the fan's own axes
    };
    const Case cases[] = {
        {true, false, false, false, {250, 0, 0}}, {false, true, false, false, {0, 250, 0}},
        {false, false, true, false, {0, 0, 250}}, {false, true, false, true, {0, -250, 0}},
        {true, true, true, true, {-250, 0, 0}},   {false, true, true, false, {0, 250, 0}},
        {false, false, false, false, {0, 0, 0}},
    };
    // The tilt separates the fan's own x and y axes from its parent's, so a spin about the wrong
    // set of axes ends up in a different place.
    const Quat tilt = Quat::euler(0, 0, 30);
    std::vector<std::pair<Fan*, const Case*>> fans;
    for (const Case& c : cases) {
        GameObject* object = world.createObject("Fan");
        object->transform().setLocalRotation(tilt);
        Fan* fan = object->addComponent<Fan>();
        fan->x = c.x;
        fan->y = c.y;
        fan->z = c.z;
        fan->Clock_Wise = c.clockWise;
        fans.emplace_back(fan, &c);
    }
    frames(1);
    // The baseline is taken after the first frame, so whatever that frame turned does not count
    // towards the one second measured next. It is filled in the order of fans, which the index i
    // below relies on.
    std::vector<Quat> after1;
    for (auto [fan, c] : fans)
        after1.push_back(fan->transform().localRotation());
    frames(60);
    size_t i = 0;
    for (auto [fan, c] : fans) {
        std::string what = "axes " + std::to_string(c->x) + std::to_string(c->y) + std::to_string(c->z) +
                           " clockwise " + std::to_string(c->clockWise);
        // The sign follows Clock_Wise alone; the fan with no axis set is still expected to hold 1.
        EXPECT_EQ(c->clockWise ? -1 : 1, fan->c) << what;
        // The turn stands on the right of the product, which applies it in the fan's own tilted
        // frame; on the left it would turn about the parent's axes.
        expectSameRotation(after1[i++] * Quat::euler(c->expectedTurn), fan->transform().localRotation(),
                           what);
    }
}

TEST_F(PropsTest, FanChangeRotationReversesTheSpin) {
    Fan* fan = world.createObject("Fan")->addComponent<Fan>();
    fan->y = true;
    fan->Clock_Wise = true;
    frames(1);
    const Quat before = fan->transform().localRotation();
    // The flag and the sign must both have changed when the call returns, as no frame runs before
    // they are checked.
    fan->Change_Rotation();
    EXPECT_FALSE(fan->Clock_Wise);
    EXPECT_EQ(1, fan->c);
    frames(30);
    fan->Change_Rotation();
    EXPECT_TRUE(fan->Clock_Wise);
    EXPECT_EQ(-1, fan->c);
    // Both legs last 30 frames, so at 250 degrees a second the fan goes 125 degrees one way and
    // 125 back. Unequal legs would leave a remainder.
    frames(30);
    expectSameRotation(before, fan->transform().localRotation(), "half a second each way comes back");
}

TEST_F(PropsTest, RotateTurnsAboutTheWorldVerticalKeepingItsTilt) {
    GameObject* parent = world.createObject("Tilted");
    // With a tilted parent, local and world angles differ, so an angle written as a local rotation
    // would fail the comparison with the world rotation below.
    parent->transform().setLocalRotation(Quat::euler(0, 0, 15));
    GameObject* sign = world.createObject("Sign", parent);
    sign->transform().setLocalRotation(Quat::euler(10, 20, 0));
    const Vec3 startAngles = sign->transform().eulerAngles();
    Rotate* rotate = sign->addComponent<Rotate>();
    frames(1);
    const double start = world.time().time;
    // The angle is read in the same frame as the start time, so the growth expected later covers
    // exactly the time that passed: 50 degrees in half a second, which is 100 a second.
    const float y0 = rotate->angle.y;
    until(start + 0.5);
    EXPECT_NEAR(startAngles.x, rotate->angle.x, 1e-3);
    EXPECT_NEAR(startAngles.z, rotate->angle.z, 1e-3);
    EXPECT_NEAR(y0 + 50, rotate->angle.y, 1e-2);
    expectSameRotation(Quat::euler(rotate->angle), sign->transform().rotation(), "world angles applied");
    until(start + 5.0);
    // After five seconds the angle has grown by 500 degrees; a value wrapped at 360 would be 360
    // short here although the sign would look the same.
    EXPECT_NEAR(y0 + 500, rotate->angle.y, 0.1) << "the angle grows without wrapping";
}

TEST_F(PropsTest, TrailRunsAClearingBandThenAFillingOneFromNextRound) {
    const Color unlit{1, 0, 0, 1};
    GameObject* row = world.createObject("Lights");
    // The row object carries a renderer itself and counts as light 0, so the twenty lights are
    // this one and the nineteen created below.
    std::vector<MeshRenderer*> lights{row->addComponent<MeshRenderer>()};
    GameObject* group = nullptr;
    for (int i = 1; i < 20; ++i) {
        // Nested in twos, to show the order is the object's own, then depth first.
        GameObject* parent = (i % 2 == 1) ? row : group;
        // Odd lights hang under the row and each even one under the odd light before it: 1 holds
        // 2, 3 holds 4. A walk by levels would give 1, 3, 5 first, while depth first gives 1, 2,
        // 3.
        GameObject* light = world.createObject("Light" + std::to_string(i), parent);
        if (i % 2 == 1) group = light;
        lights.push_back(light->addComponent<MeshRenderer>());
    }
    GameObject* off = world.createObject("Off", row);
    off->addComponent<MeshRenderer>();
    off->setActive(false);
    // The lights get a colour that is neither white nor clear before the trail exists, so a light
    // that no wave has reached can be told from the others.
    for (auto* light : lights)
        light->color = unlit;
    Trail* trail = row->addComponent<Trail>();
    frames(1);
    const double start = world.time().time;
    ASSERT_EQ(lights.size(), trail->Pair.size()) << "the inactive light is left out";
    for (size_t i = 0; i < lights.size(); ++i)
        EXPECT_EQ(lights[i], trail->Pair[i].get()) << i;

    // The filling wave takes precedence: lights below filledUpTo are white, those from there up to
    // clearedUpTo are clear, and the rest keep their first colour. The world's time just runs
    // forward, so calls must come in rising order of time.
    auto expectRow = [&](double at, int filledUpTo, int clearedUpTo) {
        until(start + at);
        for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
            Color want = i < filledUpTo ? Color::white() : i < clearedUpTo ? Color::clear() : unlit;
            EXPECT_EQ(want, lights[static_cast<size_t>(i)]->color) << "light " << i << " at " << at << " s";
        }
    };
    // A wave moves on one light every half second, and the checks fall midway between steps so
    // that a frame more or less does not matter. At 6.25 s the clearing wave has made 12 steps
    // past light 0 and covers 13 lights; the filling wave, 2.25 s old, has made 4 and covers 5.
    expectRow(0.25, 0, 1);
    expectRow(3.75, 0, 8);
    expectRow(4.25, 1, 9); // at 4 s the clearing wave reached light 8 and the filling wave began
    expectRow(6.25, 5, 13);
}

TEST_F(PropsTest, GanerateCollidersAddsMeshCollidersOnlyWhereNoneIs) {
    std::vector<std::string> lines;
    GameObject* root = world.createObject("Block");
    root->addComponent<MeshRenderer>();
    GameObject* walled = world.createObject("Walled", root);
    walled->addComponent<MeshRenderer>();
    BoxCollider* box = walled->addComponent<BoxCollider>();
    GameObject* bare = world.createObject("Bare", root);
    bare->addComponent<MeshRenderer>();
    GameObject* hidden = world.createObject("Hidden", root);
    hidden->addComponent<MeshRenderer>();
    hidden->setActive(false);
    GenerateColliders* tool = root->addComponent<GenerateColliders>();
    frames(1);
    // Remembering the length of the log limits the search below to lines written by the call
    // itself.
    const size_t before = log.lines().size();
    tool->GanerateColliders();

    EXPECT_EQ(nullptr, root->getComponent<GenerateColliders>()) << "the tool removes itself at once";
    EXPECT_NE(nullptr, root->getComponent<MeshCollider>());
    EXPECT_NE(nullptr, bare->getComponent<MeshCollider>());
    EXPECT_EQ(nullptr, walled->getComponent<MeshCollider>());
    // Asking for the base type Collider finds a collider of any kind, so this shows that the box
    // is still there and still comes first.
    EXPECT_EQ(box, walled->getComponent<Collider>());
    EXPECT_EQ(nullptr, hidden->getComponent<Collider>());
    for (size_t i = before; i < log.lines().size(); ++i)
        if (log.lines()[i].text.starts_with("Add MeshCollider")) lines.push_back(log.lines()[i].text);
    // The expected order has the root before its child; the walled and the hidden object must not
    // be named.
    EXPECT_EQ((std::vector<std::string>{"Add MeshCollider To Object Named Block",
                                        "Add MeshCollider To Object Named Bare"}),
              lines);
}

TEST_F(PropsTest, RemoveCollidersStripsEveryColliderUnderIt) {
    GameObject* root = world.createObject("Block");
    root->addComponent<BoxCollider>();
    // A second collider on the same object shows that removal does not stop at the first one
    // found, and the sphere that it is not tied to boxes.
    root->addComponent<SphereCollider>();
    GameObject* child = world.createObject("Child", root);
    child->addComponent<BoxCollider>();
    GenerateColliders* tool = root->addComponent<GenerateColliders>();
    frames(1);
    tool->RemoveColliders();
    EXPECT_EQ(nullptr, root->getComponent<Collider>());
    EXPECT_EQ(nullptr, child->getComponent<Collider>());
    EXPECT_EQ(nullptr, root->getComponent<GenerateColliders>());
}

TEST_F(PropsTest, PositionRotationSetPlacesStopsAndDetaches) {
    GameObject* holder = world.createObject("Holder");
    // The shifted and scaled holder makes world and local positions differ: world (1, 2, 3) is
    // local (-2, 1, 1.5) under it. Copying the marker's position into the local one would miss the
    // target.
    holder->transform().setLocalPosition({5, 0, 0});
    holder->transform().setLocalScale({2, 2, 2});
    GameObject* object = world.createObject("Box", holder);
    Rigidbody* rb = object->addComponent<Rigidbody>();
    rb->useGravity = false;
    auto* place = object->addComponent<PositionRotationSet>();
    GameObject* marker = world.createObject("Marker");
    marker->transform().setPositionAndRotation({1, 2, 3}, Quat::euler(0, 90, 0));
    frames(1);
    // Both velocities are set after the frame, so that physics has not altered them before the
    // exact comparisons below.
    rb->velocity = {3, 0, 0};
    rb->angularVelocity = {0, 1, 0};
    place->SetPositionAndRotation(&marker->transform());
    EXPECT_EQ(Vec3(0, 0, 0), rb->velocity);
    EXPECT_EQ(Vec3(0, 1, 0), rb->angularVelocity) << "the spin is left alone";
    EXPECT_NEAR(0, (object->transform().position() - Vec3(1, 2, 3)).length(), 1e-4);
    expectSameRotation(Quat::euler(0, 90, 0), object->transform().rotation(), "marker rotation");

    place->UnParent();
    EXPECT_EQ(nullptr, object->parent());
    EXPECT_NEAR(0, (object->transform().position() - Vec3(1, 2, 3)).length(), 1e-4);
    // Detaching keeps the size in the world: the factor 2 that came from the holder must now be
    // the object's own.
    EXPECT_NEAR(2, object->transform().lossyScale().x, 1e-4);

    place->SetPositionAndRotation(nullptr); // a wiring mistake is reported, not a crash
    EXPECT_NEAR(0, (object->transform().position() - Vec3(1, 2, 3)).length(), 1e-4);
}

TEST_F(PropsTest, CityActivatorSwitchesBothPartsOnAtStart) {
    GameObject* city = world.createObject("City");
    GameObject* movers = world.createObject("Movers");
    city->setActive(false);
    movers->setActive(false);
    // The activator sits on a separate active object, since the two it switches on start out
    // inactive.
    auto* activator = world.createObject("Activator")->addComponent<CityActivator>();
    activator->city = city;
    activator->NonStaticObjects = movers;
    frames(1);
    EXPECT_TRUE(city->activeSelf());
    EXPECT_TRUE(movers->activeSelf());
}

struct CarCharactersTest : gametest::GameSceneFixture {
    CarCharacters* figures = nullptr;
    std::vector<GameObject*> drivers;
    void SetUp() override {
        // The car must exist before the component can be added to it, so the scene is built first.
        // The frame at the end runs once the list of figures is filled.
        build();
        figures = car->gameObject().addComponent<CarCharacters>();
        for (int i = 0; i < 3; ++i) {
            drivers.push_back(world.createObject("Driver" + std::to_string(i), &car->gameObject()));
            figures->PlayerMeshes.emplace_back(drivers.back());
        }
        frames(1);
    }
    // One digit per driver in list order, so "010" means that just the middle figure is shown.
    std::string shown() const {
        std::string s;
        for (auto* d : drivers)
            s += d->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(CarCharactersTest, ShowsTheStoredCharactersFigureOnly) {
    struct Step {
        int changeTo; // -1: leave the stored index alone
        const char* expected;
    };
    // The steps run one after another on the same stored index. The first relies on a fresh store
    // selecting figure 0, and the third shows that 2 is still selected when nothing new was
    // stored.
    const Step steps[] = {{-1, "100"}, {2, "001"}, {-1, "001"}, {1, "010"}, {0, "100"}};
    for (const Step& step : steps) {
        if (step.changeTo >= 0) gm->ChangePlayer(step.changeTo);
        figures->ChangePlayer();
        EXPECT_EQ(step.expected, shown()) << "after ChangePlayer(" << step.changeTo << ")";
        figures->ChangePlayer();
        EXPECT_EQ(step.expected, shown()) << "a second call changes nothing";
    }
}

TEST_F(CarCharactersTest, EmptyOrShortListsChangeNothingOrAreReported) {
    for (auto* d : drivers)
        d->setActive(true);
    // A copy is kept because the list is cleared next and two of its entries are needed again
    // afterwards.
    std::vector<Ref<GameObject>> list = figures->PlayerMeshes;
    figures->PlayerMeshes.clear();
    figures->ChangePlayer();
    EXPECT_EQ("111", shown()) << "an empty list changes nothing";

    // Index 2 lies just past a list of two. One message is expected and the two listed figures end
    // up hidden; the third driver is not in the list, so its state is not checked.
    figures->PlayerMeshes = {list[0], list[1]};
    store().setInt(game::Keys::CurrentPlayer, 2);
    const size_t before = errorsAndWarnings();
    figures->ChangePlayer();
    EXPECT_EQ(before + 1, errorsAndWarnings()) << "a list without the stored character is a content error";
    EXPECT_FALSE(drivers[0]->activeSelf());
    EXPECT_FALSE(drivers[1]->activeSelf());
}

} // namespace
