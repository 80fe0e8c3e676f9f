/*
 * Feeds the scene loader faulty or doubtful scenes and checks both what it reports and what it
 * leaves behind. Most of the input is a table whose rows pair a scene text with the severity, JSON
 * pointer and message part expected for it, and one parameterised test runs them. A row marked as
 * an error must fail the load and leave the output list and the world empty, while a warning must
 * let the load succeed. Two small builders wrap a component or a call in a fixed scene, and the
 * expected pointers depend on that shape. The other tests cover several problems in one file,
 * nesting limits, parse errors placed by line and column, and a file that does not exist.
 */
#include "tests/engine/content/ContentTestSupport.h"

namespace engine::content_test {
namespace {

// One row of the table. The name ends up in the test's name, so googletest needs it to be unique
// and made of letters, digits or underscores. The severity is compared with the diagnostic and
// also decides which outcome the test demands of the load.
struct BadCase {
    const char* name;
    // The whole scene text, handed to the loader from memory, so no scene file is written for a
    // row.
    std::string text;
    Severity severity;
    std::string path;    // JSON pointer of the problem ("" for the whole document)
    std::string message; // part of the message
};

// A scene with one object "A" holding `component`, and two children both named "Twin".
std::string withComponent(const std::string& component) {
    // The positions matter: A is object 0 and the given component is its component 0, which is
    // where C points. The twins make "/A/Twin" ambiguous, and B has no components, so a reference
    // that needs one on "/B" must fail. The argument is pasted in unescaped and can therefore hold
    // several components separated by commas.
    return R"({ "objects": [ { "name": "A", "components": [ )" + component +
           R"( ], "children": [ { "name": "Twin" }, { "name": "Twin" } ] }, { "name": "B" } ] })";
}

// Makes the call element 0 of OnFire, so its problems are expected under C + "/OnFire/0". The text
// may be any JSON value, which lets CallNotObject pass a bare string.
std::string withCall(const std::string& call) {
    return withComponent(R"({ "type": "Recorder", "OnFire": [ )" + call + " ] }");
}

// Pointer to the component that withComponent places. Moving A or the component within that scene
// would invalidate each expected path built on it.
const std::string C = "/objects/0/components/0";

// A missing key is expected at the object that lacks it, a bad value at the value itself:
// ObjectWithoutName points to /objects/0, NameNotString to /objects/0/name. An unset reference is
// the exception, being reported under the field's own name even when the file never mentions it,
// as with Door. Warnings are for unknown keys, unset references and a call target without the
// called component; the other rows are errors.
std::vector<BadCase> badCases() {
    // Some rows differ only in which limit they cross. 3000000000 is a whole number but exceeds
    // the 32-bit maximum of 2147483647. 1e300 fits a double but not a float, so it is reported at
    // the field, while 1e999 exceeds even a double, so parsing itself fails and the path is empty.
    // Likewise "Numbr" is close enough to a field for a suggestion, whereas "Zzzzzzzzzz" gets the
    // list of known fields.
    return {
        {"MalformedJson", "{ \"objects\": [\n  { \"name\": \"A\", }\n] }", Severity::Error, "",
         "malformed JSON at line 2, column"},
        {"DocumentNotObject", "[1, 2]", Severity::Error, "", "expected a scene object"},
        {"ObjectsNotArray", R"({ "objects": { "name": "A" } })", Severity::Error, "/objects",
         "expected an array of objects, found an object"},
        {"ObjectNotObject", R"({ "objects": [ 3 ] })", Severity::Error, "/objects/0",
         "expected an object (with a \"name\"), found the number 3"},
        {"ObjectWithoutName", R"({ "objects": [ { "tag": "x" } ] })", Severity::Error, "/objects/0",
         "needs a \"name\""},
        {"NameNotString", R"({ "objects": [ { "name": 5 } ] })", Severity::Error, "/objects/0/name",
         "expected a string, found the number 5"},
        {"UnknownObjectKey", R"({ "objects": [ { "name": "A", "colour": 1 } ] })", Severity::Warning,
         "/objects/0/colour", "unknown key \"colour\""},
        {"LayerOutOfRange", R"({ "objects": [ { "name": "A", "layer": 40 } ] })", Severity::Error,
         "/objects/0/layer", "expected a layer from 0 to 31, found 40"},
        {"ShortPosition", R"({ "objects": [ { "name": "A", "transform": { "position": [1, 2] } } ] })",
         Severity::Error, "/objects/0/transform/position",
         "expected a position [x, y, z], found an array of 2"},
        {"ComponentsNotArray", R"({ "objects": [ { "name": "A", "components": "Recorder" } ] })",
         Severity::Error, "/objects/0/components", "expected an array of components"},
        {"ComponentWithoutType", withComponent(R"({ "Number": 1 })"), Severity::Error, C, "needs a \"type\""},
        {"UnknownComponentType", withComponent(R"({ "type": "Recorderr" })"), Severity::Error, C + "/type",
         "unknown component type \"Recorderr\"; did you mean \"Recorder\"?"},
        {"TransformAsComponent", withComponent(R"({ "type": "Transform" })"), Severity::Error, C + "/type",
         "cannot be added as a component"},
        {"UnknownField", withComponent(R"({ "type": "Recorder", "Numbr": 1 })"), Severity::Warning,
         C + "/Numbr", "Recorder has no field \"Numbr\" (ignored); did you mean \"Number\"?"},
        {"UnknownFieldFarFromAny", withComponent(R"({ "type": "Counter", "Zzzzzzzzzz": 1 })"),
         Severity::Warning, C + "/Zzzzzzzzzz", "known: Count, Threshold, OnReached"},
        {"StringForInt", withComponent(R"({ "type": "Recorder", "Number": "seven" })"), Severity::Error,
         C + "/Number", "expected an integer (a whole number that fits 32 bits), found the string \"seven\""},
        {"FractionForInt", withComponent(R"({ "type": "Recorder", "Number": 2.5 })"), Severity::Error,
         C + "/Number", "found the number 2.5"},
        {"IntOutOfRange", withComponent(R"({ "type": "Recorder", "Number": 3000000000 })"), Severity::Error,
         C + "/Number", "fits 32 bits"},
        {"FloatOutOfRange", withComponent(R"({ "type": "Recorder", "Speed": 1e300 })"), Severity::Error,
         C + "/Speed", "out of range"},
        {"BoolAsNumber", withComponent(R"({ "type": "Recorder", "Flag": 1 })"), Severity::Error, C + "/Flag",
         "expected true or false, found the number 1"},
        {"ArrayElementWrong", withComponent(R"({ "type": "Recorder", "Values": [1, "x"] })"), Severity::Error,
         C + "/Values/1", "expected an integer"},
        {"BadHexColor", withComponent(R"({ "type": "Recorder", "Tint": "#GG0000" })"), Severity::Error,
         C + "/Tint", "expected a color \"#RRGGBB\""},
        {"UnknownEnumName", withComponent(R"({ "type": "Recorder", "Fade": "FadeInn" })"), Severity::Error,
         C + "/Fade", "unknown enum value \"FadeInn\"; did you mean \"FadeIn\"?"},
        {"UnknownEnumNumber", withComponent(R"({ "type": "Recorder", "Fade": 9 })"), Severity::Error,
         C + "/Fade", "no enum value has the number 9"},
        {"DanglingReference", withComponent(R"({ "type": "Recorder", "Target": "/Nope" })"), Severity::Error,
         C + "/Target", "dangling reference \"/Nope\": the scene root has no child named \"Nope\""},
        {"DanglingChild", withComponent(R"({ "type": "Recorder", "Target": "/A/Missing/Deeper" })"),
         Severity::Error, C + "/Target",
         "dangling reference \"/A/Missing/Deeper\": /A has no child named \"Missing\""},
        {"AmbiguousReference", withComponent(R"({ "type": "Recorder", "Target": "/A/Twin" })"),
         Severity::Error, C + "/Target",
         "ambiguous reference \"/A/Twin\": 2 objects are named \"Twin\" under /A"},
        {"RelativePath", withComponent(R"({ "type": "Recorder", "Target": "A/Twin" })"), Severity::Error,
         C + "/Target", "expected an absolute object path"},
        {"ReferenceNotString", withComponent(R"({ "type": "Recorder", "Target": 4 })"), Severity::Error,
         C + "/Target", "expected an object path"},
        {"ComponentMissingOnTarget", withComponent(R"({ "type": "Recorder", "Pet": "/B" })"), Severity::Error,
         C + "/Pet", "dangling reference \"/B\": the object has no Animal component"},
        {"UnknownTypeAfterHash", withComponent(R"({ "type": "Recorder", "Pet": "/A#Horse" })"),
         Severity::Error, C + "/Pet", "unknown component type \"Horse\" after '#'"},
        {"HashTypeDoesNotFitField", withComponent(R"({ "type": "Recorder", "Pet": "/A#Recorder" })"),
         Severity::Error, C + "/Pet", "the Recorder on \"/A\" is not a Animal"},
        {"UnknownAsset", withComponent(R"({ "type": "Recorder", "Spawn": "templates/None.template.json" })"),
         Severity::Error, C + "/Spawn",
         "cannot load Template \"templates/None.template.json\": file not found"},
        {"AssetOfWrongKind", withComponent(R"({ "type": "Recorder", "Spawn": "notes.json" })"),
         Severity::Error, C + "/Spawn", "cannot load Template \"notes.json\": expected a template file"},
        {"AssetOutsideContent", withComponent(R"({ "type": "Recorder", "Spawn": "../secret.json" })"),
         Severity::Error, C + "/Spawn", "must be relative and stay inside the content directory"},
        {"EventListNotArray", withComponent(R"({ "type": "Recorder", "OnFire": {} })"), Severity::Error,
         C + "/OnFire", "expected an array of calls"},
        {"CallNotObject", withCall(R"("Recorder.Ping")"), Severity::Error, C + "/OnFire/0",
         "expected a call {\"target\", \"call\", \"arg\"}"},
        {"CallWithoutTarget", withCall(R"({ "call": "Recorder.Ping" })"), Severity::Error, C + "/OnFire/0",
         "expected \"target\""},
        {"CallWithoutDot", withCall(R"({ "target": "/A", "call": "Ping" })"), Severity::Error,
         C + "/OnFire/0/call", "expected \"Type.Operation\", found \"Ping\""},
        {"CallUnknownType", withCall(R"({ "target": "/A", "call": "Recordr.Ping" })"), Severity::Error,
         C + "/OnFire/0/call", "unknown component type \"Recordr\"; did you mean \"Recorder\"?"},
        {"UnknownOperation", withCall(R"({ "target": "/A", "call": "Recorder.Pong" })"), Severity::Error,
         C + "/OnFire/0/call",
         "unknown operation \"Pong\": Recorder has no such operation; did you mean \"Ping\"?"},
        {"ArgumentFitsNoOverload", withCall(R"({ "target": "/A", "call": "Recorder.Set", "arg": "x" })"),
         Severity::Error, C + "/OnFire/0/arg",
         "argument the string \"x\" does not fit any overload of Recorder.Set (it takes: bool, int, float)"},
        {"ArgumentMissing", withCall(R"({ "target": "/A", "call": "Recorder.Say" })"), Severity::Error,
         C + "/OnFire/0", "Recorder.Say needs an argument (it takes: string)"},
        {"StringFitsTwoOverloads", withCall(R"({ "target": "/A", "call": "Recorder.Mark", "arg": "/B" })"),
         Severity::Error, C + "/OnFire/0/arg",
         "fits more than one overload of Recorder.Mark (string, object); add \"argType\" to pick one"},
        {"ArgTypeWithoutOverload",
         withCall(R"({ "target": "/A", "call": "Recorder.Set", "arg": "x", "argType": "string" })"),
         Severity::Error, C + "/OnFire/0/argType", "Recorder.Set has no overload taking string"},
        {"ArgTypeUnknown",
         withCall(R"({ "target": "/A", "call": "Recorder.Set", "arg": 1, "argType": "double" })"),
         Severity::Error, C + "/OnFire/0/argType", "unknown argument type \"double\""},
        {"ArgDoesNotFitArgType",
         withCall(R"({ "target": "/A", "call": "Recorder.Set", "arg": "x", "argType": "int" })"),
         Severity::Error, C + "/OnFire/0/arg", "expected an integer argument"},
        {"EnumArgumentUnknown", withCall(R"({ "target": "/A", "call": "Recorder.SetMode", "arg": "Bogus" })"),
         Severity::Error, C + "/OnFire/0/arg", "unknown enum value \"Bogus\""},
        {"ObjectArgumentDangling", withCall(R"({ "target": "/A", "call": "Recorder.Aim", "arg": "/Gone" })"),
         Severity::Error, C + "/OnFire/0/arg", "dangling reference \"/Gone\""},
        {"CallTargetDangling", withCall(R"({ "target": "/Gone", "call": "Recorder.Ping" })"), Severity::Error,
         C + "/OnFire/0/target", "dangling reference \"/Gone\""},
        {"CallTargetLacksComponent", withCall(R"({ "target": "/B", "call": "Counter.Add", "arg": 1 })"),
         Severity::Warning, C + "/OnFire/0/target", "the target \"/B\" has no Counter component"},
        {"NeededReferenceUnset", withComponent(R"({ "type": "Gate", "Keeper": "/B" })"), Severity::Warning,
         C + "/Door", "the reference \"Door\" is not set; Gate.Open uses it without checking"},
        {"RequiredReferenceUnset", withComponent(R"({ "type": "Gate", "Door": "/B", "Keeper": null })"),
         Severity::Warning, C + "/Keeper",
         "the reference \"Keeper\" is not set; Gate cannot work without it"},
        {"DuplicateObjectKey", R"({ "objects": [ { "name": "A", "name": "B" } ] })", Severity::Error,
         "/objects/0/name", "the key \"name\" is written more than once"},
        {"DuplicateFieldKey", withComponent(R"({ "type": "Recorder", "Number": 1, "Number": 2 })"),
         Severity::Error, C + "/Number", "written more than once"},
        // The second, longer list would free the storage the first list's references point into.
        {"DuplicateReferenceListKey",
         withComponent(
             R"({ "type": "Recorder", "Others": ["/B"], "Others": ["/B", "/A", "/B", "/A", "/B"] })"),
         Severity::Error, C + "/Others", "written more than once"},
        {"DuplicateCallKey",
         withCall(R"({ "target": "/A", "call": "Recorder.Ping", "call": "Recorder.Fire" })"), Severity::Error,
         C + "/OnFire/0/call", "written more than once"},
        {"NulInName", R"({ "objects": [ { "name": "A\u0000B" } ] })", Severity::Error, "/objects/0/name",
         "cannot hold a NUL character"},
        {"NumberBeyondDouble", withComponent(R"({ "type": "Recorder", "Speed": 1e999 })"), Severity::Error,
         "", "malformed JSON"},
        {"UnknownCallKey", withCall(R"({ "target": "/A", "call": "Recorder.Ping", "args": 1 })"),
         Severity::Warning, C + "/OnFire/0/args", "unknown key \"args\" (ignored); did you mean \"arg\"?"},
    };
}

// googletest builds a new fixture for each row, so the diagnostics and world that a row examines
// are not shared with the rows before it.
class SceneLoaderErrorsTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

// Loads the row's text, looks for the expected diagnostic, then checks that the result of the load
// agrees with the row's severity.
TEST_P(SceneLoaderErrorsTest, ReportsTheProblemWithFileAndPath) {
    const BadCase& c = GetParam();
    // Needed by AssetOfWrongKind: the file has to exist and be valid JSON, so that the complaint
    // is about it not being a template and not about a missing file.
    dir.write("notes.json", R"({ "notes": true })");
    std::vector<GameObject*> roots;
    // The file name is only a label for the diagnostics here; the content comes from c.text.
    bool ok = SceneLoader().loadText(world(), c.text, "bad.scene.json", roots, diagnostics);
    bool found = false;
    // File, path and severity must match exactly, but the message only has to contain the expected
    // part. Further diagnostics do not fail a row here, since one mistake may cause more than one
    // report.
    for (const Diagnostic& d : diagnostics.all())
        if (d.file == "bad.scene.json" && d.path == c.path && d.severity == c.severity &&
            d.message.find(c.message) != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "wanted " << c.path << ": " << c.message << "\ngot:\n" << allDiagnostics();
    // An error rejects the scene as a whole: even the valid objects beside the faulty one, such as
    // B, must not be handed out or reach the world.
    if (c.severity == Severity::Error) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(roots.empty());
        EXPECT_TRUE(world().roots().empty());
    } else {
        // A warning must not stop the load, and no error may accompany it.
        EXPECT_TRUE(ok) << allDiagnostics();
        EXPECT_EQ(diagnostics.errorCount(), 0u) << allDiagnostics();
        // After a successful load, roots holds objects that this test never puts into the world,
        // so it has to hand them back for disposal itself.
        world().discardDetached(roots);
    }
}

// The lambda names each test after its row, so a failure shows up as .../MalformedJson instead of
// a bare index that would shift whenever a row is inserted.
INSTANTIATE_TEST_SUITE_P(BadScenes, SceneLoaderErrorsTest, ::testing::ValuesIn(badCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using SceneLoaderReportingTest = ContentTest;

// Every problem of a file is reported, not only the first.
TEST_F(SceneLoaderReportingTest, ReportsEveryProblemOfAFile) {
    std::vector<GameObject*> roots;
    // The pasted text closes the Recorder and opens a second component, so the array holds one
    // component with four mistakes and one of an unknown type. The loader has to carry on past a
    // bad field, a bad reference and a bad call target to find them all.
    bool ok = SceneLoader().loadText(world(),
                                     withComponent(R"({ "type": "Recorder", "Number": "x", "Target": "/Nope",
        "OnFire": [ { "target": "/Gone", "call": "Recorder.Pong" } ] }, { "type": "Nothing" })"),
                                     "bad.scene.json", roots, diagnostics);
    // Reporting everything does not soften the outcome: the load still fails.
    EXPECT_FALSE(ok);
    // The field, the reference, the call's target and operation, the component type.
    EXPECT_EQ(diagnostics.errorCount(), 5u) << allDiagnostics();
}

// Builds a chain of objects, each the only child of the one before, that goes past the loader's
// limit, and expects a report instead of unbounded recursion.
TEST_F(SceneLoaderReportingTest, DeepNestingIsReportedNotFollowed) {
    std::string text = R"({ "objects": [ )";
    // Goes clearly beyond the limit and follows MaxDepth if that changes.
    const int depth = SceneLoader::MaxDepth + 50;
    // Each level opens an object and its children array, so n levels of scene objects make 2n + 2
    // levels of JSON, counting the outer object and its objects array.
    for (int i = 0; i < depth; ++i)
        text += R"({ "name": "n", "children": [ )";
    // The brackets must balance, or the text would be refused as malformed for another reason than
    // its depth.
    for (int i = 0; i < depth; ++i)
        text += "] }";
    text += "] }";
    std::vector<GameObject*> roots;
    EXPECT_FALSE(SceneLoader().loadText(world(), text, "deep.scene.json", roots, diagnostics));
    EXPECT_TRUE(diagnostics.contains("nested deeper than")) << allDiagnostics();
}

// What the fast reader refuses without a place is found in the text: line and column.
TEST_F(SceneLoaderReportingTest, NumbersOutOfRangeAndDeepNestingNameLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Lines and columns count from 1, and a number is placed at its first character, the minus
    // sign included. In the first case the second line has 45 characters up to and including the
    // "[", so 1e400 starts at column 46. In the last case 13 characters precede the brackets and
    // the outer object is already level 1; the 1024th bracket, at column 13 + 1024 = 1037, opens
    // level 1025 and is the first one too deep.
    const Case cases[] = {
        {"number beyond a double",
         "{ \"objects\": [\n  { \"name\": \"A\", \"transform\": { \"position\": [1e400, 0, 0] } } ] }",
         "malformed JSON at line 2, column 46: the number 1e400 is out of range"},
        {"negative number beyond a double", "{ \"objects\": [], \"x\": -2e999 }",
         "malformed JSON at line 1, column 23: the number -2e999 is out of range"},
        {"arrays nested too deep", "{ \"objects\": " + std::string(1100, '[') + std::string(1100, ']') + " }",
         "malformed JSON at line 1, column 1037: nested deeper than 1024 levels"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise show only the shared line in
        // the loop.
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and contains() searches all that was collected, so reports
        // of the previous case must go first.
        diagnostics.clear();
        std::vector<GameObject*> roots;
        EXPECT_FALSE(SceneLoader().loadText(world(), c.text, "place.scene.json", roots, diagnostics));
        EXPECT_TRUE(diagnostics.contains(c.expected)) << allDiagnostics();
    }
}

// Uses load, which reads from disk, unlike the tests above that pass text to loadText. Nothing is
// written to the directory beforehand, so the file cannot be found.
TEST_F(SceneLoaderReportingTest, MissingFileIsReported) {
    std::vector<GameObject*> roots;
    EXPECT_FALSE(SceneLoader().load(world(), dir.path() / "scenes/None.scene.json", roots, diagnostics));
    // The file is expected relative to the content directory although load was given the joined
    // path, and a lone "/" stands where a pointer into the document would be.
    EXPECT_TRUE(diagnostics.contains("scenes/None.scene.json: /: cannot read the scene file: file not found"))
        << allDiagnostics();
}

} // namespace
} // namespace engine::content_test
