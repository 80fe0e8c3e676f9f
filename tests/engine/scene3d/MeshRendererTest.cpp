/*
 * Checks how a MeshRenderer turns its shape and meshFile into a mesh, and how it is described in
 * the type registry. The fixture writes small OBJ files into a temporary directory and makes that
 * the asset root, so mesh() resolves through the engine's AssetCache. Tests compare mesh pointers
 * to prove sharing and count log lines to prove that a failure is reported once, not on each call.
 */
#include "engine/scene3d/MeshRenderer.h"
#include "engine/EngineTypes.h"
#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/MeshLibrary.h"

#include "Scene3dTempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

struct MeshRendererTest : ::testing::Test {
    // Declaration order matters: world is bound from engine, so engine must come first, and the
    // directory, declared before both, outlives the engine.
    scene3d_test::Scene3dTempDir content;
    Engine engine;
    World& world = engine.world();

    void SetUp() override {
        registerEngineAssets(engine.get<AssetCache>());
        // Errors are provoked on purpose, so echoing is turned off; the tests still read them from
        // the log's lines.
        engine.log().setEcho(false);
        engine.get<AssetCache>().setRoot(content.path());
        content.write("models/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        content.write("models/bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n");
        content.write("models/empty.obj", "# nothing here\n");
    }
    MeshRenderer* renderer(const char* name, MeshShape shape, std::string file = {}) {
        auto* mr = world.createObject(name)->addComponent<MeshRenderer>();
        // The fields are set after the component is added but before the first mesh() call, which
        // is when the tests expect them to be resolved.
        mr->shape = shape;
        mr->meshFile = std::move(file);
        return mr;
    }
    size_t errorsMentioning(const std::string& text) {
        size_t n = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(MeshRendererTest, BuiltInShapesAreSharedAndHaveGeometry) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Plane}) {
        const Mesh* a = renderer("A", shape)->mesh();
        const Mesh* b = renderer("B", shape)->mesh();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, b) << "one instance per shape";
        EXPECT_GT(a->triangleCount(), 0u);
    }
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(MeshRendererTest, AnObjFileIsLoadedOnceAndShared) {
    MeshRenderer* a = renderer("A", MeshShape::File, "models/tri.obj");
    // The extra "./" must lead to the same cache entry, so both renderers share one mesh and the
    // cache holds one asset.
    MeshRenderer* b = renderer("B", MeshShape::File, "models/./tri.obj");
    ASSERT_NE(a->mesh(), nullptr);
    EXPECT_EQ(a->mesh()->triangleCount(), 1u);
    EXPECT_EQ(a->mesh(), b->mesh());
    EXPECT_EQ(engine.get<AssetCache>().loaded().size(), 1u);
}

TEST_F(MeshRendererTest, AFileThatCannotBeLoadedLogsOneErrorNamingItAndDrawsNothing) {
    struct Case {
        const char* file;
        const char* mentions; // in the error
    };
    for (Case c : {Case{"models/bad.obj", "bad.obj:3"}, Case{"models/missing.obj", "missing.obj"},
                   Case{"models/empty.obj", "empty.obj"}, Case{"../outside.obj", "../outside.obj"}}) {
        SCOPED_TRACE(c.file);
        MeshRenderer* a = renderer("A", MeshShape::File, c.file);
        MeshRenderer* b = renderer("B", MeshShape::File, c.file);
        // Two renderers asked over three frames make six failing calls, yet one error is expected:
        // the failure is remembered across frames and across renderers of the same file.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(a->mesh(), nullptr);
            EXPECT_EQ(b->mesh(), nullptr);
        }
        EXPECT_EQ(errorsMentioning(c.mentions), 1u);
        EXPECT_EQ(errorsMentioning("/A:"), 1u) << "names the object that asked first";
        // The next case reuses the names A and B, so without clearing, its count for "/A:" would
        // include this case's error.
        engine.log().clear();
    }
}

TEST_F(MeshRendererTest, FileShapeWithoutAFileIsAnErrorOnce) {
    MeshRenderer* mr = renderer("Nameless", MeshShape::File);
    EXPECT_EQ(mr->mesh(), nullptr);
    EXPECT_EQ(mr->mesh(), nullptr);
    EXPECT_EQ(errorsMentioning("meshFile is empty"), 1u);
}

TEST_F(MeshRendererTest, ChangingShapeOrFileResolvesTheMeshAgain) {
    MeshRenderer* mr = renderer("R", MeshShape::File, "models/bad.obj");
    EXPECT_EQ(mr->mesh(), nullptr);
    // An earlier failure must not stick to the renderer: a new meshFile is tried on the next
    // mesh() call.
    mr->meshFile = "models/tri.obj";
    ASSERT_NE(mr->mesh(), nullptr);
    EXPECT_EQ(mr->mesh()->triangleCount(), 1u);
    mr->shape = MeshShape::Box;
    // A box has 6 faces of 2 triangles, so 12. meshFile is still set but plays no part once the
    // shape is not File.
    EXPECT_EQ(mr->mesh()->triangleCount(), 12u);
}

TEST_F(MeshRendererTest, TypesAreRegisteredByName) {
    // SetUp registers only the asset side; the component types looked up below are expected after
    // this call.
    registerEngine(engine);
    for (const char* name :
         {"MeshRenderer", "Camera", "VirtualCamera", "CameraBrain", "DirectionalLight", "SceneEnvironment"}) {
        SCOPED_TRACE(name);
        const TypeInfo* info = engine.types().find(name);
        ASSERT_NE(info, nullptr);
        EXPECT_NE(engine.types().create(name), nullptr);
    }
    const TypeInfo* info = engine.types().find("MeshRenderer");
    std::vector<std::string> names;
    for (const auto& field : info->fields)
        names.push_back(field.name);
    // Comparing whole vectors fixes the order of the fields as well as their names, and puts shape
    // at index 0 for the checks below.
    EXPECT_EQ(names,
              (std::vector<std::string>{"shape", "meshFile", "color", "texture", "castShadows", "shade"}));
    EXPECT_EQ(info->fields[0].type.enumNames.size(), 6u);
    EXPECT_EQ(info->fields[0].type.enumNames[4].first, "File");
    EXPECT_EQ(info->fields[0].type.enumNames[5].first, "ContactShadow");
}

} // namespace
