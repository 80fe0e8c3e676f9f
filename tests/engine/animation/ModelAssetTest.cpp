/*
 * Checks how a binary glTF model becomes a ModelAsset: nodes, skins, meshes, colours, colliders
 * and clips, and the error text when a file is bad. Most tests build a Figure in memory, edit its
 * glTF description where needed, turn it into bytes and parse those through load(). Reading from
 * disk through ModelAsset::loadFile is covered by the first test and by the missing file at the
 * end. Edits must be made before load(), which serialises the figure as it stands.
 */
#include "engine/animation/ModelAsset.h"
#include "engine/animation/GltfReader.h"

#include "tests/support/FigureFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using animation_test::Figure;

namespace {

// Gives null on failure, with the reason in error. The name passed here is the "figure.glb: "
// prefix that the malformed-file test looks for.
std::shared_ptr<ModelAsset> load(const Figure& figure, std::string& error) {
    return GltfReader::parse(figure.bytes(), "figure.glb", error);
}

// Looks a node up by name, where a negative index means not found. The reference points into the
// model, so the model has to stay alive while it is used.
const ModelAsset::Node& node(const ModelAsset& m, const char* name) {
    int i = m.findNode(name);
    EXPECT_GE(i, 0) << name;
    return m.nodes()[static_cast<size_t>(i)];
}

TEST(ModelAssetTest, ReadsHierarchySkinMeshesAndMirrorsIntoEngineSpace) {
    test_support::TempDir dir;
    Figure figure;
    ASSERT_TRUE(figure.write(dir / "figure.glb"));
    std::string error;
    // The cast gives null both when loading fails and when the asset is of another type, so the
    // assert below covers both.
    auto model = std::dynamic_pointer_cast<ModelAsset>(ModelAsset::loadFile(dir / "figure.glb", error));
    ASSERT_TRUE(model) << error;

    EXPECT_EQ(model->roots().size(), 4u);
    const auto& spine = node(*model, "Spine");
    EXPECT_EQ(model->nodes()[static_cast<size_t>(spine.parent)].name, "Hips");
    // glTF's +x (the figure's left) is the engine's -x.
    EXPECT_FLOAT_EQ(node(*model, "LeftFoot").rest.translation.x, -0.15f);
    EXPECT_FLOAT_EQ(node(*model, "Hips").rest.translation.y, 1.0f);

    const auto& body = node(*model, "Body");
    // A node without a skin holds -1, so the test must stop here before the value is used as an
    // index.
    ASSERT_GE(body.skin, 0);
    const ModelAsset::Skin& skin = model->skins()[static_cast<size_t>(body.skin)];
    // inverseBind is indexed like joints, and slot 3 below belongs to LeftFoot, so the figure's
    // joint order matters as well as its count.
    ASSERT_EQ(skin.joints.size(), 5u);
    // Inverse bind of LeftFoot undoes its (mirrored) world position.
    Vec3 undone = skin.inverseBind[3].transformPoint({-0.15f, 0.1f, 0});
    EXPECT_NEAR(undone.length(), 0, 1e-5f);

    const Mesh& mesh = *model->meshes()[static_cast<size_t>(body.mesh)];
    // Five boxes, each with 6 faces of 2 triangles, make 60 triangles.
    ASSERT_EQ(mesh.triangleCount(), 5u * 12u);
    const MeshVertex& v = mesh.vertices().front();
    // With a single material the vertices stay white and the colour sits in meshColors; the next
    // test shows the two roles swapped.
    EXPECT_EQ(v.color, Color::white()) << "COLOR_0";
    EXPECT_EQ(model->meshColors()[static_cast<size_t>(body.mesh)], (Color{0.9f, 0.6f, 0.3f, 1}))
        << "one material: its colour is the renderer's";
    EXPECT_FLOAT_EQ(v.weights[0], 1.0f);
    // Each triangle still faces outwards after mirroring: its normal points away from the box centre.
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const auto& a = mesh.vertices()[mesh.indices()[t * 3]];
        const auto& b = mesh.vertices()[mesh.indices()[t * 3 + 1]];
        const auto& c = mesh.vertices()[mesh.indices()[t * 3 + 2]];
        // The cross product follows the index order. Mirroring one axis reverses it, so mirrored
        // positions with the old order would give a negative dot product with the stored normal.
        Vec3 n = Vec3::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(Vec3::dot(n, a.normal), 0) << "triangle " << t;
    }
}

TEST(ModelAssetTest, MaterialsOfDifferentColoursAreBakedIntoTheVertices) {
    Figure figure;
    // Refers to the mesh inside the figure, so the changes below end up in the bytes that load()
    // parses. Adding to materials does not invalidate it, as that is a separate vector.
    auto& door =
        figure.model
            .meshes[static_cast<size_t>(figure.model.nodes[static_cast<size_t>(figure.node("Door"))].mesh)];
    tinygltf::Material red;
    red.pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    figure.model.materials.push_back(red);
    // The second primitive shares the first one's accessors and differs only in material, so any
    // colour difference in the result comes from the material.
    door.primitives.push_back(door.primitives[0]);
    door.primitives[1].material = static_cast<int>(figure.model.materials.size() - 1);
    std::string error;
    auto model = load(figure, error);
    ASSERT_TRUE(model) << error;
    int mesh = node(*model, "Door").mesh;
    EXPECT_EQ(model->meshColors()[static_cast<size_t>(mesh)], Color::white());
    const auto& vertices = model->meshes()[static_cast<size_t>(mesh)]->vertices();
    // Both primitives are merged into one mesh: a box has 6 faces of 4 vertices, so 24 + 24 = 48.
    // The first vertex therefore comes from the door's own material and the last from the red one.
    ASSERT_EQ(vertices.size(), 48u);
    EXPECT_EQ(vertices.front().color, (Color{0.2f, 0.3f, 0.8f, 1}));
    EXPECT_EQ(vertices.back().color, (Color{1, 0, 0, 1}));
}

TEST(ModelAssetTest, ASkinOverAMeshWithoutWeightsIsDroppedSoTheMeshDrawsPlain) {
    Figure figure;
    auto& door = figure.model.nodes[static_cast<size_t>(figure.node("Door"))];
    // Skin 0 exists, so the index itself is valid; what is missing is joint weights in the door's
    // mesh. An index that does not exist is an error instead, as the "node skin" case below shows.
    door.skin = 0;
    std::string error;
    auto model = load(figure, error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(node(*model, "Door").skin, -1);
    // Dropping the door's skin must leave the skin of a properly weighted mesh alone.
    EXPECT_EQ(node(*model, "Body").skin, 0);
}

TEST(ModelAssetTest, CollidersAndWalkableFloorsComeFromNodeNames) {
    std::string error;
    auto model = load(Figure(), error);
    ASSERT_TRUE(model) << error;
    // Exactly one collider also shows that the walkable floor does not add one of its own.
    ASSERT_EQ(model->colliders().size(), 1u);
    const auto& shape = model->colliders()[0];
    EXPECT_EQ(shape.kind, ModelAsset::ColliderKind::Box);
    EXPECT_EQ(model->nodes()[static_cast<size_t>(shape.node)].name, "COL_Box_Wall");
    EXPECT_NEAR(shape.size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(shape.size.y, 1.0f, 1e-5f);
    EXPECT_TRUE(node(*model, "COL_Box_Wall").collider);
    EXPECT_TRUE(node(*model, "Floor_Walk").walkable);
    // Door is the counterexample: an ordinary name sets neither flag.
    EXPECT_FALSE(node(*model, "Door").collider);
    EXPECT_FALSE(node(*model, "Door").walkable);
}

TEST(ModelAssetTest, ClipsSampleLinearAndStepKeys) {
    std::string error;
    auto model = load(Figure(), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->clips().size(), 2u);
    const AnimationClip* walk = model->findClip("Walk");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->duration(), Figure::WalkLength);
    EXPECT_FLOAT_EQ(model->findClip("Idle")->duration(), Figure::IdleLength);

    const AnimationClip::Channel* hips = nullptr;
    const AnimationClip::Channel* foot = nullptr;
    // Channels are matched by node name, and the pointers stay valid because model keeps the clip
    // alive.
    for (const auto& c : walk->channels) {
        if (c.node == "Hips") hips = &c;
        if (c.node == "LeftFoot") foot = &c;
    }
    ASSERT_TRUE(hips && foot);
    // Expecting a quarter of the distance at 0.25 relies on linear keys that start at 0 and span
    // one second.
    EXPECT_NEAR(AnimationClip::sampleTranslation(*hips, 0.25f).z, Figure::WalkDistance * 0.25f, 1e-5f);
    // A time past the last key holds the last value; sampling does not wrap round to the start.
    EXPECT_NEAR(AnimationClip::sampleTranslation(*hips, 5.0f).z, Figure::WalkDistance, 1e-5f) << "clamped";
    NodePose pose;
    // The second key is at 0.5. Linear blending from a first key at 0 would already give about
    // 29.4 degrees at 0.49, so an angle of 0 proves the step.
    AnimationClip::sample(*foot, 0.49f, pose);
    EXPECT_NEAR(Quat::angle(pose.rotation, Quat::identity()), 0, 1e-3f) << "step holds the first key";
    // A key counts from its exact time on, so 0.5 already gives the full 30 degrees.
    AnimationClip::sample(*foot, 0.5f, pose);
    EXPECT_NEAR(Quat::angle(pose.rotation, Quat::identity()), 30, 1e-2f);
}

TEST(ModelAssetTest, MalformedFilesGiveClearErrors) {
    struct Case {
        const char* name;
        // Has to be std::function, because the lambdas that use body capture it and so cannot
        // become plain function pointers.
        std::function<void(Figure&)> breakIt;
        // A fragment of the message, not the whole text.
        const char* expected;
    };
    // The explicit return type matters: without it the lambda would return a copy of the primitive
    // and the edits would be lost.
    auto body = [](Figure& f) -> tinygltf::Primitive& {
        return f.model.meshes[static_cast<size_t>(f.model.nodes[static_cast<size_t>(f.node("Body"))].mesh)]
            .primitives[0];
    };
    // Each case makes one kind of damage and names the message it must cause. The figure's first
    // accessor holds 120 positions of 3 floats, 120 * 12 = 1440 bytes, which explains the numbers
    // in the offset case. The large values are shifted as size_t because 1 << 31 and 1 << 40 do
    // not fit an int. The index 999 works as long as the figure has fewer entries than that in
    // every list.
    const Case cases[] = {
        {"accessor past its buffer", [](Figure& f) { f.model.accessors[0].count = 100000; },
         "accessor 0: count 100000 at byteOffset 0 reaches past the"},
        // A count the bytes cannot hold is refused before anything is allocated for it.
        {"accessor count of 2^31", [](Figure& f) { f.model.accessors[0].count = size_t(1) << 31; },
         "accessor 0: count 2147483648 at byteOffset 0 reaches past the"},
        {"accessor offset past its view",
         [](Figure& f) { f.model.accessors[0].byteOffset = size_t(1) << 20; },
         "POSITION: accessor 0: count 120 at byteOffset 1048576 reaches past the 1440 bytes of buffer view "
         "0"},
        {"buffer view past its buffer",
         [](Figure& f) { f.model.bufferViews[0].byteLength = size_t(1) << 40; },
         "buffer view 0: byteOffset 0 + byteLength 1099511627776 reaches past the"},
        // Every index a model file gives is checked before it is used.
        {"COLOR_0 accessor", [&](Figure& f) { body(f).attributes["COLOR_0"] = 999; },
         "primitive 0 COLOR_0: accessor 999 does not exist"},
        {"NORMAL accessor", [&](Figure& f) { body(f).attributes["NORMAL"] = 999; },
         "primitive 0 NORMAL: accessor 999 does not exist"},
        {"indices accessor", [&](Figure& f) { body(f).indices = 999; },
         "primitive indices accessor out of bounds"},
        {"material", [&](Figure& f) { body(f).material = 999; }, "names material 999, which does not exist"},
        {"buffer view", [](Figure& f) { f.model.accessors[0].bufferView = 999; },
         "names buffer view 999, which does not exist"},
        {"buffer", [](Figure& f) { f.model.bufferViews[0].buffer = 999; },
         "buffer view 0: names buffer 999, which does not exist"},
        {"node mesh", [](Figure& f) { f.model.nodes[0].mesh = 999; }, "node 0: names mesh 999"},
        {"node skin", [](Figure& f) { f.model.nodes[static_cast<size_t>(f.node("Body"))].skin = 999; },
         "names skin 999"},
        {"skin joint", [](Figure& f) { f.model.skins[0].joints[1] = 999; },
         "skin 0: names joint node 999, which does not exist"},
        {"inverse bind accessor", [](Figure& f) { f.model.skins[0].inverseBindMatrices = 999; },
         "skin 0: accessor 999 does not exist"},
        {"channel node", [](Figure& f) { f.model.animations[0].channels[0].target_node = 999; },
         "channel 0: targets node 999, which does not exist"},
        {"channel sampler", [](Figure& f) { f.model.animations[0].channels[0].sampler = 999; },
         "channel 0: names sampler 999, which does not exist"},
        {"sampler input", [](Figure& f) { f.model.animations[0].samplers[0].input = 999; },
         "channel 0 input: accessor 999 does not exist"},
        {"sampler output", [](Figure& f) { f.model.animations[0].samplers[0].output = 999; },
         "channel 0 output: accessor 999 does not exist"},
        {"joint index past the skin",
         [](Figure& f) {
             // The joint list and the inverse bind count shrink together, so the two still agree
             // and the fault left is a vertex that names joint 2 when only 0 and 1 remain.
             f.model.skins[0].joints.resize(2);
             f.model.accessors[static_cast<size_t>(f.model.skins[0].inverseBindMatrices)].count = 2;
         },
         "names joint 2 of a skin with 2 joints"},
        {"more joints than can be drawn",
         [](Figure& f) {
             auto& skin = f.model.skins[0];
             // Repeats the last joint until there are 65, one more than the limit, so every entry
             // is still a valid node.
             while (skin.joints.size() < 65)
                 skin.joints.push_back(skin.joints.back());
         },
         "skin 0: has 65 joints; at most 64 can be drawn"},
        {"node that is its own ancestor",
         [](Figure& f) {
             // Figure is already above Head, so this closes a loop that a walk down the children
             // would never leave.
             f.model.nodes[static_cast<size_t>(f.node("Head"))].children.push_back(f.node("Figure"));
         },
         "is its own ancestor"},
        {"child that does not exist", [](Figure& f) { f.model.nodes[0].children.push_back(999); },
         "node 0: has child 999, which does not exist"},
        {"unknown interpolation",
         [](Figure& f) { f.model.animations[1].samplers[0].interpolation = "BOUNCY"; },
         "unknown interpolation \"BOUNCY\""},
        {"key times going backwards",
         [](Figure& f) {
             // The Walk clip's first input accessor: make its two keys run backwards.
             auto& a = f.model.accessors[static_cast<size_t>(f.model.animations[1].samplers[0].input)];
             auto& view = f.model.bufferViews[static_cast<size_t>(a.bufferView)];
             float back[2] = {1, 0};
             // The one case that changes buffer contents instead of the description. It writes at
             // the start of the view, so it reaches the keys because the accessor begins there
             // too.
             std::memcpy(f.model.buffers[0].data.data() + view.byteOffset, back, sizeof back);
         },
         "key times that go backwards"},
    };
    for (const Case& c : cases) {
        // A fresh figure for each case keeps one kind of damage from hiding another.
        Figure figure;
        c.breakIt(figure);
        std::string error;
        // Expectations, not asserts, so a failing case does not stop the ones after it; the case
        // name tells them apart.
        EXPECT_FALSE(load(figure, error)) << c.name;
        EXPECT_NE(error.find("figure.glb: "), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ModelAssetTest, UnreadableBytesAndOutsideFilesAreRefused) {
    // Shared by all the calls below. Each uses a different file name, so text left by an earlier
    // call cannot satisfy a later check.
    std::string error;
    // Twelve bytes, the length of a GLB header, but without the magic number at the start.
    std::vector<unsigned char> text{'{', '}', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_FALSE(GltfReader::parse(text, "a.glb", error));
    EXPECT_NE(error.find("a.glb: not a binary glTF file"), std::string::npos) << error;

    std::vector<unsigned char> bytes = Figure().bytes();
    // Half a file still starts with a proper header, so it gets past the check that stopped the
    // text above and has to fail later.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(GltfReader::parse(bytes, "cut.glb", error));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the wording open.
    EXPECT_EQ(error.rfind("cut.glb: ", 0), 0u) << error;

    // A buffer kept in another file could point anywhere on the disk.
    Figure outside;
    // No buffer view uses this extra buffer, so the refusal has to come from the buffer entry
    // itself.
    outside.model.buffers.push_back({});
    outside.model.buffers.back().uri = "../../secret.bin";
    EXPECT_FALSE(GltfReader::parse(outside.bytes(), "out.glb", error));
    EXPECT_NE(error.find("out.glb: "), std::string::npos) << error;

    // The directory is new and nothing is written to it, so the file is certain to be absent.
    test_support::TempDir dir;
    EXPECT_FALSE(ModelAsset::loadFile(dir / "missing.glb", error));
    EXPECT_NE(error.find("missing.glb: cannot open the file"), std::string::npos) << error;
}

} // namespace
