/*
 * Feeds faulty controller files to the animation system and checks that each fault is reported
 * with its file and its path inside the JSON. Short state lists are wrapped into a complete
 * controller, then either parsed directly, to look at single diagnostics, or written to the test's
 * content folder and loaded through the asset cache or the content validator. Errors make a load
 * fail, while unknown keys only produce a warning. The models named in the controllers are really
 * loaded, so clip names are checked against the figure's own clips.
 */
#include "AnimatorTestFixture.h"

#include "engine/assets/Diagnostics.h"

using namespace engine;
using namespace animation_test;

namespace {

// Parses a controller whose one layer holds `states`, with the standard
// parameters and the figure's clips.
struct ControllerErrorsTest : AnimatorTest {
    // Goes straight to the controller's parser, so the diagnostics can be examined one by one
    // instead of as a single error string. The text must be well-formed JSON, because
    // nlohmann::json::parse throws on a syntax error; broken syntax is tested through the cache
    // instead.
    Diagnostics parse(const std::string& json) {
        Diagnostics d;
        nlohmann::json doc = nlohmann::json::parse(json);
        AnimatorController::parse(doc, "anim/bad.controller.json", engine.get<AssetCache>(), engine.types(),
                                  d);
        return d;
    }
    // `extra` is pasted into the layer object just before "states", so it must be empty or end
    // with a comma, as in "defaultState": "B", with its comma. The layer is the first one, which
    // is why the expected paths start with /layers/0.
    static std::string layer(const std::string& states, const std::string& extra = "") {
        return R"({"clips": ["models/figure.glb"],
                   "parameters": [{"name": "Moving", "type": "bool"}, {"name": "Forward", "type": "float"},
                                  {"name": "Jump", "type": "trigger"}],
                   "layers": [{"name": "Base", )" +
               extra + R"("states": )" + states + "}]}";
    }
};

// Each row holds one mistake and the text it must produce. Paths count from 0, so
// /layers/0/states/1/name is the name of the second state.
TEST_F(ControllerErrorsTest, EachMistakeIsReportedWithItsPath) {
    struct Case {
        const char* what;
        std::string json;
        const char* expected;
    };
    // Two rows do without layer(): a model that cannot be loaded and a file with no layers at all
    // need a different outer object.
    const Case cases[] = {
        {"transition to a missing state",
         layer(R"([{"name": "Idle", "clip": "Idle", "transitions": [{"to": "Run", "exitTime": 1}]}])"),
         "/layers/0/states/0/transitions/0/to: no state \"Run\" in this layer"},
        {"clip the models do not have", layer(R"([{"name": "Idle", "clip": "Dance"}])"),
         "/layers/0/states/0/clip: no clip \"Dance\""},
        {"bool tested like a number", layer(R"([{"name": "A", "clip": "Idle", "transitions": [{"to": "A",
                    "conditions": [{"parameter": "Moving", "mode": "greater", "threshold": 1}]}]}])"),
         "/layers/0/states/0/transitions/0/conditions/0/mode: bool and trigger parameters"},
        {"transition that would fire at once",
         layer(R"([{"name": "A", "clip": "Idle", "transitions": [{"to": "A"}]}])"),
         "/layers/0/states/0/transitions/0: a transition needs \"conditions\" or an \"exitTime\""},
        {"unknown parameter", layer(R"([{"name": "A", "blendTree": {"type": "1D", "parameter": "Speed",
                    "children": [{"clip": "Idle", "threshold": 0}]}}])"),
         "/layers/0/states/0/blendTree/parameter: no parameter \"Speed\""},
        {"thresholds out of order",
         layer(R"([{"name": "A", "blendTree": {"type": "1D", "parameter": "Forward",
                    "children": [{"clip": "Idle", "threshold": 1}, {"clip": "Walk", "threshold": 0}]}}])"),
         "/layers/0/states/0/blendTree/children/1/threshold: thresholds must go up"},
        {"unregistered hook", layer(R"([{"name": "A", "clip": "Idle", "hooks": [{"type": "Nope"}]}])"),
         "/layers/0/states/0/hooks/0/type: \"Nope\" is not a registered state hook type"},
        {"hook field of the wrong type",
         layer(R"([{"name": "A", "clip": "Idle", "hooks": [{"type": "RecordingHook", "label": 3}]}])"),
         "/layers/0/states/0/hooks/0/label: expected a string, found the number 3"},
        {"event outside the clip",
         layer(R"([{"name": "A", "clip": "Idle", "events": [{"time": 1.5, "call": "Footstep"}]}])"),
         "/layers/0/states/0/events/0/time: expected a number from 0 to 1"},
        {"duplicate state", layer(R"([{"name": "A", "clip": "Idle"}, {"name": "A", "clip": "Walk"}])"),
         "/layers/0/states/1/name: state \"A\" is declared twice"},
        {"missing default state", layer(R"([{"name": "A", "clip": "Idle"}])", R"("defaultState": "B", )"),
         "/layers/0/defaultState: no state \"B\""},
        {"exit time on an any-state transition",
         layer(R"([{"name": "A", "clip": "Idle"}])", R"("anyState": [{"to": "A", "exitTime": 0.5}], )"),
         "/layers/0/anyState/0/exitTime: an any-state transition has no source state"},
        {"clip model that does not load", R"({"clips": ["models/none.glb"], "layers": [{"name": "B",
                    "states": [{"name": "A", "clip": "Idle"}]}]})",
         "/clips/0: cannot load Model \"models/none.glb\""},
        {"no layers", R"({"parameters": []})", "anim/bad.controller.json: /: missing \"layers\""},
    };
    for (const Case& c : cases) {
        Diagnostics d = parse(c.json);
        EXPECT_TRUE(d.hasErrors()) << c.what;
        // The expected text may be just a part of the message: most rows begin at the path, and
        // the last one includes the file name too. When it is not found, the first diagnostic is
        // printed to show what came instead.
        EXPECT_TRUE(d.contains(c.expected)) << c.what << ": " << (d.all().empty() ? "" : d.all()[0].text());
        // Each diagnostic names the controller, even for the model that does not load: the fault
        // is placed where the model is listed, not in the model file.
        for (const Diagnostic& e : d.all())
            EXPECT_EQ(e.file, "anim/bad.controller.json") << c.what;
    }
}

// The one state has two faults, an unknown clip and a speed that is not a number. Both must be in
// the error string, so parsing has to go on after the first.
TEST_F(ControllerErrorsTest, LoadingThroughTheCacheFailsWithEveryError) {
    content.write("anim/bad.controller.json", layer(R"([{"name": "A", "clip": "Dance", "speed": "fast"}])"));
    std::string error;
    EXPECT_FALSE(engine.get<AssetCache>().load<AnimatorController>("anim/bad.controller.json", error));
    EXPECT_NE(error.find("/layers/0/states/0/clip: no clip \"Dance\""), std::string::npos) << error;
    EXPECT_NE(error.find("/layers/0/states/0/speed: expected a number"), std::string::npos) << error;

    // The array and the object are left open, so this file already fails as JSON and never gets as
    // far as the controller's own checks.
    content.write("anim/syntax.controller.json", R"({"layers": [)");
    EXPECT_FALSE(engine.get<AssetCache>().load<AnimatorController>("anim/syntax.controller.json", error));
    // `error` still held the first load's text before this call. That text is about
    // bad.controller.json, so finding the new name shows that this failure was reported.
    EXPECT_NE(error.find("syntax.controller.json"), std::string::npos) << error;
    EXPECT_NE(error.find("line"), std::string::npos) << "where the JSON broke: " << error;
}

// A warning is kept among the diagnostics without counting as an error, so hasErrors() stays false
// while contains() still finds the text.
TEST_F(ControllerErrorsTest, UnknownKeysAreWarnedButTheControllerLoads) {
    Diagnostics d = parse(layer(R"([{"name": "A", "clip": "Idle", "loops": true}])"));
    EXPECT_FALSE(d.hasErrors());
    EXPECT_TRUE(d.contains("/layers/0/states/0/loops: warning: unknown key \"loops\" is ignored"));
}

} // namespace

#include "engine/content/Validator.h"

#include <sstream>

namespace {

// Follows the chain from the build list to a scene, to the Animator in it, to the controller that
// the Animator names. A mistake in the last file has to surface when the whole content is
// validated.
TEST_F(ControllerErrorsTest, ValidatorReportsTheControllerAScenesNames) {
    content.write("build.json", R"({ "scenes": [ { "name": "Yard", "file": "scenes/Yard.scene.json" } ] })");
    content.write("scenes/Yard.scene.json", R"({ "objects": [ { "name": "Kid", "components": [
        { "type": "ModelInstance", "model": "models/figure.glb" },
        { "type": "Animator", "controller": "anim/kid.controller.json" } ] } ] })");
    content.write(
        "anim/kid.controller.json",
        layer(R"([{"name": "Idle", "clip": "Idle", "transitions": [{"to": "Run", "exitTime": 1}]}])"));
    std::ostringstream out;
    // The result is above 0 when problems were found and 0 when there were none.
    EXPECT_GT(validateContent(engine, content.path(), out), 0);
    std::string text = out.str();
    // The report must give both places: the component field in the scene that names the
    // controller, and the spot inside the controller that is wrong.
    EXPECT_NE(text.find("scenes/Yard.scene.json: /objects/0/components/1/controller"), std::string::npos)
        << text;
    EXPECT_NE(text.find("/layers/0/states/0/transitions/0/to: no state \"Run\" in this layer"),
              std::string::npos)
        << text;

    content.write("anim/kid.controller.json", layer(R"([{"name": "Idle", "clip": "Idle"}])"));
    // The controller has been rewritten on disk under the same name. Emptying the cache makes the
    // second validation start from the files again.
    engine.get<AssetCache>().clear();
    // A second stream keeps the first run's messages out of the text printed if this run fails.
    std::ostringstream clean;
    EXPECT_EQ(validateContent(engine, content.path(), clean), 0) << clean.str();
}

} // namespace
