/*
 * Checks how a fleeing student and a wandering herd student choose where to go, how fast, and
 * which animator parameters they set. The state hooks are called by hand, with the animator passed
 * in, so each decision is tested without waiting for graph transitions. A hook's enter call comes
 * first, as it picks up the student's components; updates then read positions and write the
 * agent's destination and the isRunning parameter. The herd tests instead step the world and let
 * the component act by itself. A last test loads the game's own student graphs.
 */
#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ModelInstance.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/activities/ChaseHooks.h"
#include "game/activities/aiHerd.h"
#include "game/activities/runChase.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace engine;

namespace {

// The parameters of a chasing student's graph; the hooks are driven by hand
// here, so one state is enough.
const char* StudentController = R"({
  "clips": ["models/figure.glb"],
  "parameters": [
    {"name": "isRunning", "type": "bool"},
    {"name": "principalOffice", "type": "bool"},
    {"name": "isPatrol", "type": "bool"}
  ],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]}]
})";

// A student at the origin with its spot 6 units along +x and a player far off.
// Without a navigation mesh an agent keeps the destination it is given, which
// is all the hooks decide.
struct ChaseTest : ::testing::Test {
    // Declared before the engine and so destroyed after it: the folder outlives whatever the
    // engine loaded from it.
    test_support::TempDir content;
    Engine engine;
    World& world = engine.world();
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
    game::runChase* chase = nullptr;
    GameObject* player = nullptr;
    GameObject* spot = nullptr;
    // A blank state record, passed to every hook call along with layer 0.
    AnimatorStateInfo info{};

    // Builds the student in dependency order: types and content root first, then the files on
    // disk, then the objects that load them. Player, spot and office exist before the student,
    // whose fields point at them.
    void SetUp() override {
        engine.log().setEcho(false);
        registerEngine(engine);
        game::registerGameTypes(engine.types());
        engine.get<AssetCache>().setRoot(content.path());
        // The graph names this model as its clip source, so the file must exist before the
        // controller is loaded.
        ASSERT_TRUE(animation_test::Figure().write(content / "models/figure.glb"));
        content.write("anim/student.controller.json", StudentController);

        player = world.createObject("Player");
        // 50 units from the student, far outside both the 10-unit start and the 2-unit catch, so a
        // test that leaves the player here sees neither.
        player->transform().setPosition({0, 0, -50});
        spot = world.createObject("Spot");
        spot->transform().setPosition({6, 0, 0});
        GameObject* office = world.createObject("Office");
        office->transform().setPosition({-8, 0, 3});

        GameObject* s = world.createObject("Student");
        // Stays inactive while its components are added and wired, so none starts with an empty
        // controller, destination or player.
        s->setActive(false);
        std::string error;
        s->addComponent<ModelInstance>()->model =
            engine.get<AssetCache>().load<ModelAsset>("models/figure.glb", error);
        animator = s->addComponent<Animator>();
        animator->controller =
            engine.get<AssetCache>().load<AnimatorController>("anim/student.controller.json", error);
        ASSERT_TRUE(animator->controller) << error;
        agent = s->addComponent<NavMeshAgent>();
        chase = s->addComponent<game::runChase>();
        chase->destination = spot;
        chase->fDestination = office;
        chase->player = player;
        s->setActive(true);
        // One step lets the student's components start before a test calls a hook.
        world.step(0.02f);
    }
    void placePlayer(Vec3 p) { player->transform().setPosition(p); }
    // The animator sits on the student object, so its transform is the student's.
    void placeStudent(Vec3 p) { animator->transform().setPosition(p); }
};

TEST_F(ChaseTest, TheRunStartsStrictlyInsideTenUnits) {
    game::idleFSM idle;
    // Entering the state fills the hook's references from the animator's object; the two
    // assertions stop the test if they point elsewhere.
    idle.OnStateEnter(*animator, info, 0);
    ASSERT_EQ(idle.runChaseS.get(), chase);
    ASSERT_EQ(idle.agent.get(), agent);
    // The student stands at the origin. {0, 6, 8} is exactly 10 away (36 + 64 = 100) but just 8
    // along the ground, so this case shows both that the limit is exclusive and that height
    // counts.
    struct Case {
        Vec3 player;
        bool runs;
    } cases[] = {{{10, 0, 0}, false}, {{0, 6, 8}, false}, {{9.99f, 0, 0}, true}, {{0, 0, -9.99f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player.x << "," << c.player.y << "," << c.player.z);
        // Cleared for each case, or a run started by an earlier one could pass for a new one.
        animator->SetBool("isRunning", false);
        placePlayer(c.player);
        idle.OnStateUpdate(*animator, info, 0);
        EXPECT_EQ(animator->GetBool("isRunning"), c.runs);
    }
}

TEST_F(ChaseTest, RunUpdatesCatchAtTwoUnitsAndShuttleBetweenSpotAndStart) {
    game::runFSM run;
    run.OnStateEnter(*animator, info, 0);
    EXPECT_EQ(agent->destination(), spot->transform().position());
    // Neither the spot nor the start, so an update that leaves the destination alone can be told
    // from one that sets it.
    const Vec3 earlier{9, 9, 9}; // the destination before the update
    // Turning happens within 2 units of either end: at x 4.01 the spot at 6 is 1.99 away, so the
    // student heads for 0; at x 1.99 the start is 1.99 away, so it heads for 6; at x 3 both are 3
    // away. Catching includes exactly 2 units, measured in height as well, and comes before any
    // turning.
    struct Case {
        const char* what;
        Vec3 student, player;
        bool caught;
        Vec3 destination; // after the update (the spot is at x 6, the start at 0)
    } cases[] = {
        {"far from both, keeps its way", {3, 0, 0}, {3, 0, -20}, false, earlier},
        {"near its spot, turns back", {4.01f, 0, 0}, {3, 0, -20}, false, {0, 0, 0}},
        {"near the start, heads out", {1.99f, 0, 0}, {3, 0, -20}, false, {6, 0, 0}},
        {"player just over 2 away", {3, 0, 0}, {3, 0, 2.01f}, false, earlier},
        {"player exactly 2 away", {3, 0, 0}, {3, 0, 2}, true, earlier},
        {"caught on its spot gets no new way", {5.5f, 0, 0}, {5.5f, 2, 0}, true, earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animator->SetBool("isRunning", true);
        // Also gives the agent a path again after a case that ended in a catch.
        agent->setDestination(earlier);
        placeStudent(c.student);
        placePlayer(c.player);
        run.OnStateUpdate(*animator, info, 0);
        EXPECT_EQ(animator->GetBool("isRunning"), !c.caught);
        // A catch drops the path yet leaves the destination value as it was, so both are checked.
        EXPECT_EQ(agent->hasPath(), !c.caught);
        EXPECT_EQ(agent->destination(), c.destination);
    }
}

// With the spot at 1.5 both ends are within 2 units, and the rule for being near the start wins
// over the one for being near the spot.
TEST_F(ChaseTest, NearBothSpotAndStartInOneUpdateHeadsForTheSpot) {
    spot->transform().setPosition({1.5f, 0, 0});
    game::runFSM run;
    run.OnStateEnter(*animator, info, 0);
    placeStudent({0.75f, 0, 0}); // 0.75 from each
    run.OnStateUpdate(*animator, info, 0);
    EXPECT_EQ(agent->destination(), (Vec3{1.5f, 0, 0}));
    // Caught and entering the run state again: sent to the spot once more.
    placePlayer({0.75f, 0, 1});
    run.OnStateUpdate(*animator, info, 0);
    EXPECT_FALSE(agent->hasPath());
    // Moved away again so that the new run is not judged with the player still 1 unit off.
    placePlayer({0, 0, -50});
    run.OnStateEnter(*animator, info, 0);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->destination(), (Vec3{1.5f, 0, 0}));
}

// The two are 5 units apart (3, 4, 5), so the student's forward becomes 3/5 and 4/5. Leaving the
// run turns the student to the player; entering sorry turns the player to the student, which gives
// the same numbers negated.
TEST_F(ChaseTest, FacingEachOtherOnLeavingRunAndEnteringSorry) {
    placeStudent({0, 0, 0});
    placePlayer({3, 4, 0});
    game::runFSM run;
    run.OnStateEnter(*animator, info, 0);
    run.OnStateExit(*animator, info, 0);
    Vec3 f = animator->transform().forward();
    EXPECT_NEAR(f.x, 0.6f, 1e-4f);
    EXPECT_NEAR(f.y, 0.8f, 1e-4f) << "the pitch is kept";
    game::sorryFSM sorry;
    sorry.OnStateEnter(*animator, info, 0);
    Vec3 g = player->transform().forward();
    EXPECT_NEAR(g.x, -0.6f, 1e-4f);
    EXPECT_NEAR(g.y, -0.8f, 1e-4f);
}

// One call does all three: it sets the graph's parameter, points the agent at the office and
// lowers its speed to 0.1.
TEST_F(ChaseTest, OfficeSendsTheStudentSlowly) {
    chase->pOfcDes();
    EXPECT_TRUE(animator->GetBool("principalOffice"));
    EXPECT_EQ(agent->destination(), (Vec3{-8, 0, 3}));
    EXPECT_FLOAT_EQ(agent->speed, 0.1f);
}

// The run hook does not look at the office order. At x 3 neither end is near and the office
// destination survives; at x 1 the start is near, so the update replaces it with the spot, while
// principalOffice stays set.
TEST_F(ChaseTest, OfficeWhileStillRunningIsOverwrittenByTheNextRunUpdate) {
    game::runFSM run;
    run.OnStateEnter(*animator, info, 0);
    placeStudent({3, 0, 0}); // between its start and its spot: the update leaves the way alone
    chase->pOfcDes();
    run.OnStateUpdate(*animator, info, 0);
    EXPECT_EQ(agent->destination(), (Vec3{-8, 0, 3}));
    placeStudent({1, 0, 0}); // back near its start: sent out to its spot again
    run.OnStateUpdate(*animator, info, 0);
    EXPECT_EQ(agent->destination(), spot->transform().position());
    EXPECT_TRUE(animator->GetBool("principalOffice"));
}

TEST_F(ChaseTest, HerdPicksNeverTheFirstWaypointAndTheLastOnlyAtStart) {
    // With three waypoints the first pick is index 1 or 2 and later picks are always 1. With two,
    // index 1 is the sole choice each time, even when the student already stands there.
    struct Case {
        int waypoints;
        std::set<int> firstPicks, laterPicks;
    } cases[] = {{3, {1, 2}, {1}}, {2, {1}, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waypoints);
        std::vector<Ref<Transform>> points;
        for (int i = 0; i < c.waypoints; ++i) {
            GameObject* w = world.createObject("Waypoint");
            w->transform().setPosition({10.0f * static_cast<float>(i), 0, 20});
            points.emplace_back(&w->transform());
        }
        std::set<int> first, later;
        // The picks are random, so many trials are needed to see the whole set. Were 1 and 2
        // equally likely, 40 trials would miss one of them about twice in 2^40 runs.
        for (int trial = 0; trial < 40; ++trial) {
            GameObject* o = world.createObject("Herd");
            o->addComponent<NavMeshAgent>();
            auto* herd = o->addComponent<game::aiHerd>();
            herd->Speed = 2.5f;
            herd->Waypoints = points;
            // The first step starts the component, which makes its first pick and copies Speed to
            // the agent.
            world.step(0.02f);
            first.insert(herd->_currentWayPoint);
            EXPECT_FLOAT_EQ(herd->_tempSpeed, 2.5f);
            EXPECT_FLOAT_EQ(o->getComponent<NavMeshAgent>()->speed, 2.5f);
            // Standing at whichever waypoint it heads for, it picks the next.
            for (int step = 0; step < 3; ++step) {
                // Moved there by hand, as there is no navigation mesh to walk on; arriving is what
                // triggers the next pick.
                o->transform().setPosition(points[static_cast<size_t>(herd->_currentWayPoint)]->position());
                world.step(0.02f);
                later.insert(herd->_currentWayPoint);
                EXPECT_EQ(o->getComponent<NavMeshAgent>()->destination(),
                          points[static_cast<size_t>(herd->_currentWayPoint)]->position());
            }
            // Removed after each trial so that later steps do not go on updating old herd
            // students.
            world.destroy(o);
        }
        EXPECT_EQ(first, c.firstPicks);
        EXPECT_EQ(later, c.laterPicks);
    }
}

// Touched by what it is scared of, a herd student runs (its agent at 4, the
// run clip) until the next waypoint, where it walks on at its own speed;
// anything else touching it changes nothing.
TEST_F(ChaseTest, AHerdStudentRunsFromItsScareTagUntilTheNextWaypoint) {
    std::vector<Ref<Transform>> points;
    // Two waypoints make the pick certain: it is always index 1, which the arrival at the end
    // relies on.
    for (int i = 0; i < 2; ++i) {
        GameObject* w = world.createObject("Waypoint");
        w->transform().setPosition({10.0f * static_cast<float>(i), 0, 20});
        points.emplace_back(&w->transform());
    }
    GameObject* o = world.createObject("Herd");
    o->setActive(false);
    std::string error;
    auto* anim = o->addComponent<Animator>();
    anim->controller =
        engine.get<AssetCache>().load<AnimatorController>("anim/student.controller.json", error);
    auto* herdAgent = o->addComponent<NavMeshAgent>();
    auto* herd = o->addComponent<game::aiHerd>();
    herd->Speed = 1.2f;
    // Compared with the toucher's tag, not its name: the object called Teacher scares because it
    // is tagged Player.
    herd->ScareTag = "Player";
    herd->Waypoints = points;
    o->setActive(true);
    world.step(0.02f);
    GameObject* ball = world.createObject("Ball");
    ball->setTag("damageable");
    GameObject* teacher = world.createObject("Teacher");
    teacher->setTag("Player");
    // The order matters: the ball goes first, while the student still walks, so an unchanged 1.2
    // means it was ignored. After the teacher the agent would be at 4 already.
    struct Case {
        GameObject* toucher;
        float speed;
        bool running;
    } cases[] = {{ball, 1.2f, false}, {teacher, 4, true}};
    for (const Case& c : cases) {
        // Called directly with a new collider, so no physics contact has to be arranged.
        herd->onTriggerEnter(*c.toucher->addComponent<SphereCollider>());
        EXPECT_FLOAT_EQ(c.speed, herdAgent->speed) << c.toucher->name();
        EXPECT_EQ(c.running, anim->GetBool("isRunning")) << c.toucher->name();
    }
    // Arriving ends the scare: the agent returns from 4 to the component's own Speed, and
    // isRunning is cleared.
    o->transform().setPosition(points[1]->position());
    world.step(0.02f);
    EXPECT_FLOAT_EQ(1.2f, herdAgent->speed);
    EXPECT_FALSE(anim->GetBool("isRunning"));
}

} // namespace

namespace {

// The shipped graphs of the classroom students load with their hooks.
TEST(StudentGraphs, LoadWithTheirHooks) {
    // Uses its own engine rather than the fixture, as the content root here is the game's folder
    // and not a temporary one. Types are registered before the first load.
    Engine engine;
    engine.log().setEcho(false);
    registerEngine(engine);
    game::registerGameTypes(engine.types());
    engine.get<AssetCache>().setRoot(GAME_CONTENT_DIR);
    for (const char* file :
         {"animators/student_chase.controller.json", "animators/student_herd.controller.json",
          "animators/student_attendance.controller.json"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto c = engine.get<AssetCache>().load<AnimatorController>(file, error);
        // An expectation rather than an assertion, so one graph that fails to load does not hide
        // the result of the others.
        EXPECT_TRUE(c) << error;
    }
}

} // namespace
