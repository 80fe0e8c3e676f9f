/*
 * Checks the geometry that Mesh builds and reads: the built-in shapes, the split of large meshes
 * into clusters, the filtering of bad indices, and the OBJ reader. The shape and bad-OBJ tests are
 * tables of cases run through one parameterised body; the others build their own input. Winding is
 * judged from positions alone through one shared helper, then compared with the stored normals, so
 * a mesh whose normals and index order disagree is caught. No window or GL context is needed.
 */
#include "engine/render/Mesh.h"

#include "RenderTempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <utility>

namespace engine {
namespace {

// Takes the cross product of two edges from the first corner, so the direction shows the winding
// and the length is twice the area. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the
// last two gives (0,0,-1). The result is not normalised, and the triangle index must be below
// triangleCount().
Vec3 faceNormal(const Mesh& mesh, size_t triangle) {
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    Vec3 a = v[i[triangle * 3]].position, b = v[i[triangle * 3 + 1]].position,
         c = v[i[triangle * 3 + 2]].position;
    return Vec3::cross(b - a, c - a);
}

struct PrimitiveCase {
    const char* name;
    Mesh (*make)();
    Vec3 min, max;
    // False skips the outward check. The plane lies at y = 0, so its centroids are at right angles
    // to its normal and the dot product would be 0, not positive.
    bool closed;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle must have area, wind counter-clockwise as seen from the side its vertex
// normals face (or back-face culling hides it), and on closed shapes face outwards.
TEST_P(PrimitiveTest, TrianglesFaceOutwardsAndFitTheBounds) {
    const PrimitiveCase& c = GetParam();
    Mesh mesh = c.make();
    ASSERT_GT(mesh.triangleCount(), 0u);
    for (int axis = 0; axis < 3; ++axis) {
        auto get = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
        // Both ends are compared with a tolerance, so a shape that is too small fails just like
        // one that is too big.
        EXPECT_NEAR(get(mesh.boundsMin()), get(c.min), 1e-5f) << c.name << " axis " << axis;
        EXPECT_NEAR(get(mesh.boundsMax()), get(c.max), 1e-5f) << c.name << " axis " << axis;
    }
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        Vec3 n = faceNormal(mesh, t);
        // Stops at the first triangle without area, as its zero normal has no direction for the
        // checks below to use.
        ASSERT_GT(n.length(), 1e-7f) << c.name << " triangle " << t << " has no area";
        Vec3 centroid;
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.vertices()[mesh.indices()[t * 3 + static_cast<size_t>(k)]];
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            // Only the sign matters here because n is not of unit length. Each corner is tested,
            // since on curved shapes the three normals can differ.
            EXPECT_GT(Vec3::dot(n, v.normal), 0.0f)
                << c.name << " triangle " << t << " winds against its normal";
            centroid += v.position / 3.0f;
        }
        if (c.closed) {
            // The centroid, taken as a vector from the origin, serves as the outward direction.
            // That holds only for convex shapes around the origin: a box top has its centroid at y
            // = 0.5 and must have a normal with positive y. A closed shape that is hollowed or off
            // centre would need another test.
            EXPECT_GT(Vec3::dot(n, centroid), 0.0f) << c.name << " triangle " << t << " faces inwards";
        }
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Mesh, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"box", &Mesh::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      PrimitiveCase{"sphere", &Mesh::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                      PrimitiveCase{"capsule", &Mesh::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                      PrimitiveCase{"plane", &Mesh::plane, {-5, 0, -5}, {5, 0, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A grid of w x d one-metre quads in the xz plane, optionally skinned to joint 0.
Mesh groundGrid(int w, int d, bool skinned = false) {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    for (int x = 0; x < w; ++x)
        for (int z = 0; z < d; ++z) {
            // Taken before the four corners are added, so it is the index of this quad's first
            // one. Quads share no vertices: w x d quads give 4wd vertices and 2wd triangles.
            auto base = static_cast<std::uint32_t>(v.size());
            for (auto [dx, dz] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
                MeshVertex vertex;
                vertex.position = {float(x + dx), 0, float(z + dz)};
                vertex.normal = {0, 1, 0};
                if (skinned) vertex.weights = {1, 0, 0, 0};
                v.push_back(vertex);
            }
            // Corners 0, 2, 1 have edges (1,0,1) and (1,0,0), whose cross product is (0,1,0), so
            // the quad faces up like its normals. The order 0, 1, 2 would face down.
            for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
                idx.push_back(base + i);
        }
    return Mesh(std::move(v), std::move(idx));
}

// Clusters split a big mesh by ground cells: together they hold every triangle once,
// each triangle within its cluster's bounds and with its centre in one cell; small,
// compact and skinned meshes stay whole.
TEST(MeshTest, BigMeshesAreClusteredByGroundCells) {
    struct Case {
        const char* what;
        int w, d;
        bool skinned;
        size_t clusters; // 0: drawn whole
    };
    // The first grid has 1,280 triangles and the second 600. The second spans several 8 m cells,
    // so its size alone must keep it whole. The last row repeats the first with weights set, so
    // only skinning can account for the different result.
    const Case cases[] = {
        {"40 x 16 m", 40, 16, false, 10}, // 5 x 2 cells of 8 m
        {"too few triangles", 30, 10, false, 0},
        {"within one cell", 8, 8, false, 0},
        {"skinned", 40, 16, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh = groundGrid(c.w, c.d, c.skinned);
        ASSERT_EQ(mesh.clusters().size(), c.clusters);
        if (c.clusters == 0) continue;
        // Multisets ignore the order of triangles but count repeats, so a lost or doubled triangle
        // shows. Each triple keeps its corner order, so a flipped triangle or renumbered vertices
        // would show as well.
        std::multiset<std::array<std::uint32_t, 3>> before, after;
        Mesh plain = groundGrid(c.w, c.d, true); // the same triangles in their first order
        for (size_t t = 0; t < plain.triangleCount(); ++t)
            before.insert({plain.indices()[t * 3], plain.indices()[t * 3 + 1], plain.indices()[t * 3 + 2]});
        // Where the next cluster must begin. Starting at 0 and ending at the index count, with
        // each cluster beginning where the last one stopped, rules out gaps and overlaps.
        std::uint32_t next = 0;
        for (const MeshCluster& cluster : mesh.clusters()) {
            EXPECT_EQ(cluster.firstIndex, next) << "clusters follow one another";
            next = cluster.firstIndex + cluster.indexCount;
            int cellX = -1, cellZ = -1;
            for (std::uint32_t i = cluster.firstIndex; i < next; i += 3) {
                after.insert({mesh.indices()[i], mesh.indices()[i + 1], mesh.indices()[i + 2]});
                Vec3 centre;
                for (std::uint32_t k = 0; k < 3; ++k) {
                    Vec3 p = mesh.vertices()[mesh.indices()[i + k]].position;
                    centre += p / 3.0f;
                    EXPECT_TRUE(p.x >= cluster.boundsMin.x && p.x <= cluster.boundsMax.x &&
                                p.z >= cluster.boundsMin.z && p.z <= cluster.boundsMax.z);
                }
                // The cast rounds towards zero, which picks the right cell only because the grid
                // has no negative coordinates. With 8 m cells, a centre at x = 7.67 falls in cell
                // 0 and one at 8.33 in cell 1.
                int x = int(centre.x / Mesh::ClusterCell), z = int(centre.z / Mesh::ClusterCell);
                // The first triangle sets the cell that the rest of the cluster must match; -1
                // means not set yet.
                if (cellX < 0) cellX = x, cellZ = z;
                EXPECT_EQ(x, cellX);
                EXPECT_EQ(z, cellZ);
            }
        }
        EXPECT_EQ(next, mesh.indices().size());
        EXPECT_TRUE(before == after) << "the same triangles, only reordered";
    }
}

TEST(MeshTest, ConstructorDropsTrianglesThatIndexOutsideTheVertices) {
    std::vector<MeshVertex> vertices(3);
    // Valid indices are 0 to 2. The triple 0, 1, 3 goes because of its 3, and the trailing 2, 1
    // goes because it is not a full triangle.
    Mesh mesh(vertices, {0, 1, 2, 0, 1, 3, 2, 1});
    EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(MeshTest, ObjCubeWithNormalsAndQuads) {
    const char* text = "# cube\n"
                       "mtllib cube.mtl\n"
                       "o Cube\n"
                       "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                       "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                       "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n"
                       "usemtl Material\ns off\n"
                       "f 1//1 4//1 3//1 2//1\n"
                       "f 5//2 6//2 7//2 8//2\n"
                       "f 1//3 5//3 8//3 4//3\n"
                       "f 2//4 3//4 7//4 6//4\n"
                       "f 1//5 2//5 6//5 5//5\n"
                       "f 4//6 8//6 7//6 3//6\n";
    std::string error;
    auto mesh = Mesh::parseObj(text, "cube.obj", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->triangleCount(), 12u);
    // Six faces of four corners each: a position is repeated for each normal it is used with,
    // while the two triangles of a quad share their corners.
    EXPECT_EQ(mesh->vertices().size(), 24u);
    EXPECT_EQ(mesh->boundsMin(), (Vec3{-1, -1, -1}));
    EXPECT_EQ(mesh->boundsMax(), (Vec3{1, 1, 1}));
    for (size_t t = 0; t < mesh->triangleCount(); ++t) {
        const MeshVertex& v = mesh->vertices()[mesh->indices()[t * 3]];
        EXPECT_GT(Vec3::dot(faceNormal(*mesh, t), v.normal), 0) << "triangle " << t;
    }
}

TEST(MeshTest, ObjQuadSplitsIntoTwoTrianglesSharingTheFirstCorner) {
    std::string error;
    auto mesh = Mesh::parseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", "quad.obj", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->triangleCount(), 2u);
    // Looks up a corner through the index list, so the checks hold however the vertices are
    // stored.
    auto pos = [&](size_t k) { return mesh->vertices()[mesh->indices()[k]].position; };
    EXPECT_EQ(pos(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(pos(1), (Vec3{1, 0, 0}));
    EXPECT_EQ(pos(2), (Vec3{1, 1, 0}));
    EXPECT_EQ(pos(3), (Vec3{0, 0, 0}));
    EXPECT_EQ(pos(4), (Vec3{1, 1, 0}));
    EXPECT_EQ(pos(5), (Vec3{0, 1, 0}));
    // No vn lines: the face gets its own flat normal, +z for this counter-clockwise quad.
    for (const MeshVertex& v : mesh->vertices())
        EXPECT_EQ(v.normal, (Vec3{0, 0, 1}));
}

TEST(MeshTest, ObjNegativeIndicesTextureCoordinatesAndCrlf) {
    std::string error;
    // Negative indices count back from the latest entry, so with three positions -3 is the first
    // and -1 the last. The carriage return must not become part of the last number on a line.
    auto mesh = Mesh::parseObj("v 0 0 0\r\nv 2 0 0\r\nv 0 2 0\r\nvt 0 0\r\nvt 1 0\r\nvt 0 1\r\n"
                               "vn 0 0 2\r\nf -3/-3/-1 -2/-2/-1 -1/-1/-1\r\n",
                               "neg.obj", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertices().size(), 3u);
    const MeshVertex& first = mesh->vertices()[mesh->indices()[0]];
    const MeshVertex& third = mesh->vertices()[mesh->indices()[2]];
    EXPECT_EQ(first.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(third.position, (Vec3{0, 2, 0}));
    EXPECT_EQ(first.normal, (Vec3{0, 0, 1})) << "normals are normalised";
    // OBJ's v runs bottom-up; ours top-down.
    EXPECT_EQ(first.uv, (Vec2{0, 1}));
    // The third corner's vt is 0 1, so its v becomes 1 - 1 = 0.
    EXPECT_EQ(third.uv, (Vec2{0, 0}));
}

struct BadObjCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadObjTest : public ::testing::TestWithParam<BadObjCase> {};

TEST_P(BadObjTest, ReportsFileAndLine) {
    std::string error;
    EXPECT_FALSE(Mesh::parseObj(GetParam().text, "bad.obj", error));
    // Looks for a part of the message, so a case may give only its beginning.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, BadObjTest,
    ::testing::Values(
        BadObjCase{"NotANumber", "v 0 0 0\nv 1 x 0\n", "bad.obj:2: 'x' is not a number"},
        BadObjCase{"TooFewCoordinates", "v 0 0\n", "bad.obj:1: vertex needs 3 to 7 numbers, found 2"},
        BadObjCase{"NotFinite", "v 0 nan 0\n", "bad.obj:1: 'nan' is not a number"},
        BadObjCase{"NormalWithFour", "vn 0 0 1 0\n", "bad.obj:1: normal needs 3 numbers, found 4"},
        BadObjCase{"IndexPastEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 4\n",
                   "bad.obj:5: vertex index 4 is out of range (3 defined so far)"},
        BadObjCase{"IndexZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n",
                   "bad.obj:4: vertex index 0 is out of range"},
        BadObjCase{"NegativePastStart", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n",
                   "bad.obj:4: vertex index -4"},
        BadObjCase{"MissingNormal", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n",
                   "bad.obj:4: normal index 1 is out of range (0 defined so far)"},
        BadObjCase{"TwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n",
                   "bad.obj:3: face needs at least 3 corners, found 2"},
        BadObjCase{"IndexNotANumber", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 b 3\n",
                   "bad.obj:4: 'b' is not a vertex index"},
        BadObjCase{"TooManyParts", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1/1 2 3\n",
                   "bad.obj:4: face corner '1/1/1/1'"},
        BadObjCase{"UnknownStatement", "v 0 0 0\nvv 1 2 3\n", "bad.obj:2: unknown statement 'vv'"},
        BadObjCase{"NoFaces", "# nothing\nv 0 0 0\n", "bad.obj: no faces"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, LoadObjReadsAFileAndNamesMissingOnes) {
    render_test::RenderTempDir dir;
    auto path = dir / "tri.obj";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadObj opens the file. The first face is valid: one bad face is enough to fail the load.
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\n";
    std::string error;
    EXPECT_FALSE(Mesh::loadObj(path, error));
    EXPECT_EQ(error, path.string() + ":5: vertex index 9 is out of range (3 defined so far)");

    // The error string still holds the previous message, so the exact comparison below also
    // requires loadObj to replace it, not append to it.
    EXPECT_FALSE(Mesh::loadObj(dir / "missing.obj", error));
    EXPECT_EQ(error, (dir / "missing.obj").string() + ": cannot open file");
}

} // namespace
} // namespace engine
