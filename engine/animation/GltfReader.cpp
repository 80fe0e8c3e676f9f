/*
 * Turns the bytes of a binary glTF file into a ModelAsset. GltfReader::read() loads the file and
 * hands its bytes to parse(), which lets tinygltf decode them with file access replaced by
 * refusing callbacks, then runs GltfBuilder over the result. The builder works in a fixed order,
 * since later steps index what earlier ones stored, and fetches numeric data through
 * AccessorReader, which checks bounds first. Positions, rotations and matrices are mirrored in x
 * on the way. A problem in the document throws BadModel, which parse() turns into error text and a
 * null result.
 */
#include "engine/animation/GltfReader.h"

#include "engine/animation/ModelAsset.h"
#include "engine/render/Renderer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// A problem in the file; caught by parse() and turned into the error text.
struct BadModel : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being [[noreturn]], a call to it can end a function that has to return a value, as in toFloat().
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw BadModel(where + ": " + what);
}

// glTF is right-handed with the model's front along +z; the engine has +x to
// the right of +z. Mirroring x converts one to the other.
Vec3 mirror(Vec3 v) {
    return {-v.x, v.y, v.z};
}
// Mirroring x keeps turns about x and reverses turns about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(Quat q) {
    return {q.x, -q.y, -q.z, q.w};
}
Mat4 mirror(const Mat4& m) {
    Mat4 r = m;
    // Same as S * M * S with S = diag(-1, 1, 1, 1): an element changes sign when exactly one of
    // its row and column is 0. at(0, 0) would be negated twice and stays; at(0, 3), the x
    // translation, flips just as it does in mirror(Vec3).
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 0) != (col == 0)) r.at(row, col) = -r.at(row, col);
    return r;
}

// Translation, rotation and scale of an affine matrix without shear.
NodePose decompose(const Mat4& m) {
    NodePose p;
    p.translation = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
        c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    p.scale = {c0.length(), c1.length(), c2.length()};
    // Column lengths are never negative, so a reflection shows only in the determinant. It is put
    // on x: columns (-2,0,0), (0,1,0), (0,0,1) give scale (-2, 1, 1), and dividing by it leaves a
    // proper rotation, which a quaternion can express.
    if (Vec3::dot(Vec3::cross(c0, c1), c2) < 0) p.scale.x = -p.scale.x;
    // A zero scale leaves its column undivided, which avoids NaN.
    if (p.scale.x != 0) c0 = c0 / p.scale.x;
    if (p.scale.y != 0) c1 = c1 / p.scale.y;
    if (p.scale.z != 0) c2 = c2 / p.scale.z;
    float trace = c0.x + c1.y + c2.z;
    Quat q;
    // Each branch takes the square root for the largest quaternion component, so the division by s
    // stays well away from zero. The identity has trace 3, giving s = 4 and w = 1. A half turn
    // about x has trace -1 and lands in the next branch, with s = 4 and x = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (c0.x > c1.y && c0.x > c2.z) {
        float s = std::sqrt(1.0f + c0.x - c1.y - c2.z) * 2;
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (c1.y > c2.z) {
        float s = std::sqrt(1.0f + c1.y - c0.x - c2.z) * 2;
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        float s = std::sqrt(1.0f + c2.z - c0.x - c1.y) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    p.rotation = q.normalized();
    return p;
}

// rfind() with start position 0 can match only at the beginning, so the rest of the string is not
// searched.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Reads accessors with every offset checked against its buffer.
class AccessorReader {
public:
    // Keeps a reference, so the model must outlive the reader.
    explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

    // Every element of accessor `index` as floats, `components` per element
    // (the accessor's type must have that many). Integer types are normalised
    // when the accessor says so or `normalise` is set.
    std::vector<float> floats(int index, int components, bool normalise, const std::string& where) const {
        const tinygltf::Accessor& a = accessor(index, where);
        std::string at = where + ": accessor " + std::to_string(index);
        // The component count is settled before check(), which uses it for the element size. An
        // accessor of an unknown type fails here too.
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
            fail(at, "expected " + std::to_string(components) + " components per element");
        Span span = check(a, components, at);
        std::vector<float> out(a.count * static_cast<size_t>(components));
        // The index that visit() passes is flat, so component 1 of element 2 in a three-component
        // accessor lands in out[7].
        visit(a, span, components, [&](size_t i, const unsigned char* p) {
            out[i] = toFloat(a.componentType, p, normalise || a.normalized, at);
        });
        // NaN compares false with everything, so later range tests, such as the one for key times
        // going backwards, would let it through.
        for (float v : out)
            if (!std::isfinite(v)) fail(at, "holds a value that is not a finite number");
        return out;
    }

    // Integer elements (indices, joints), one component per element.
    std::vector<uint32_t> integers(int index, int components, const std::string& where) const {
        const tinygltf::Accessor& a = accessor(index, where);
        std::string at = where + ": accessor " + std::to_string(index);
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
            fail(at, "expected " + std::to_string(components) + " components per element");
        Span span = check(a, components, at);
        std::vector<uint32_t> out(a.count * static_cast<size_t>(components));
        // The result holds one entry per component, so JOINTS_0 gives four per vertex. Multi-byte
        // values are copied with memcpy because their place in the buffer need not be aligned for
        // the type.
        visit(a, span, components, [&](size_t i, const unsigned char* p) {
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                out[i] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                out[i] = v;
                break;
            }
            // Signed and floating types are refused rather than converted. The test runs per
            // value, so an empty accessor never reaches it.
            default:
                fail(at, "expected unsigned integers");
            }
        });
        return out;
    }

    size_t count(int index, const std::string& where) const { return accessor(index, where).count; }

    // The number of components per element of accessor `index` (which must exist).
    int components(int index, const std::string& where) const {
        return tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor(index, where).type));
    }

private:
    // The common gate for accessor indices: the sign is tested before the cast to size_t, so -1
    // ends in an error and not in a huge index.
    const tinygltf::Accessor& accessor(int index, const std::string& where) const {
        if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size())
            fail(where, "accessor " + std::to_string(index) + " does not exist");
        return model_.accessors[static_cast<size_t>(index)];
    }

    // Where an accessor's elements lie, checked against the bytes of its buffer.
    struct Span {
        const unsigned char* base = nullptr;
        size_t stride = 0;
        size_t componentBytes = 0;
    };

    // Checks every offset, length and count of accessor `a` against its view and
    // buffer before anything is allocated for its elements; overflow counts as
    // reaching past the end.
    Span check(const tinygltf::Accessor& a, int components, const std::string& at) const {
        // Without this a sparse accessor would be read as its base values alone, leaving out the
        // replacements it lists.
        if (a.sparse.isSparse) fail(at, "sparse accessors are not supported");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model_.bufferViews.size())
            fail(at, "names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(a.bufferView)];
        std::string viewAt = "buffer view " + std::to_string(a.bufferView);
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model_.buffers.size())
            fail(viewAt, "names buffer " + std::to_string(view.buffer) + ", which does not exist");
        const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(view.buffer)].data;
        int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        int stride = a.ByteStride(view);
        // ByteStride() yields the packed element size when the view names no stride, and a
        // negative value when the stride does not fit the component type.
        if (size <= 0 || stride <= 0) fail(at, "has an unknown component type or stride");
        size_t elementBytes = static_cast<size_t>(size) * static_cast<size_t>(components);
        // Compared by subtraction because offset + length could wrap around. With 100 bytes of
        // data, offset 90 and length 20, the test is 20 > 10 and fails the file.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            fail(viewAt, "byteOffset " + std::to_string(view.byteOffset) + " + byteLength " +
                             std::to_string(view.byteLength) + " reaches past the " +
                             std::to_string(data.size()) + " bytes of buffer " + std::to_string(view.buffer));
        Span span{data.data() + view.byteOffset + a.byteOffset, static_cast<size_t>(stride),
                  static_cast<size_t>(size)};
        // An empty accessor has no last element, and a.count - 1 below would wrap to the largest
        // size_t.
        if (a.count == 0) return span;
        // The last element must end inside the view: count <= (room - element) / stride + 1.
        size_t room = a.byteOffset <= view.byteLength ? view.byteLength - a.byteOffset : 0;
        // Example: a 40-byte view, stride 16 and 12-byte elements allow (40 - 12) / 16 + 1 = 2
        // elements, at bytes 0 and 16. A third would run from 32 to 44. The test for room <
        // elementBytes must come first, or the subtraction would wrap.
        if (room < elementBytes || a.count - 1 > (room - elementBytes) / static_cast<size_t>(stride))
            fail(at, "count " + std::to_string(a.count) + " at byteOffset " + std::to_string(a.byteOffset) +
                         " reaches past the " + std::to_string(view.byteLength) + " bytes of " + viewAt);
        return span;
    }

    // Calls fn with the flat output index and the address of each component. The stride separates
    // elements, so interleaved data works: with stride 16 and 4-byte components, component 1 of
    // element 2 is at byte 2 * 16 + 4 = 36. Callers must pass a span that check() has accepted,
    // since no bounds are tested here.
    template <class Fn> void visit(const tinygltf::Accessor& a, Span span, int components, Fn&& fn) const {
        for (size_t e = 0; e < a.count; ++e)
            for (int c = 0; c < components; ++c)
                fn(e * static_cast<size_t>(components) + static_cast<size_t>(c),
                   span.base + e * span.stride + static_cast<size_t>(c) * span.componentBytes);
    }

    // Floats are returned as stored, whatever `normalise` says. Integers become fractions of their
    // type's maximum, or keep their plain value when it is false.
    static float toFloat(int type, const unsigned char* p, bool normalise, const std::string& at) {
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalise ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto v = static_cast<int8_t>(*p);
            // The signed range has one more step below zero: -128 / 127 is about -1.008, so it is
            // clamped to -1. The 16-bit case does the same for -32768.
            return normalise ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalise ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalise ? std::max(v / 32767.0f, -1.0f) : v;
        }
        // 32-bit unsigned integers end up here as well; integers() is the way to read those.
        default:
            fail(at, "has a component type that cannot be read as numbers");
        }
    }

    const tinygltf::Model& model_;
};

} // namespace

// Turns a parsed glTF document into the asset; throws BadModel on a problem.
class GltfBuilder {
public:
    // Holds references to both arguments, so the document and the asset must outlive the builder.
    GltfBuilder(const tinygltf::Model& gltf, ModelAsset& out) : gltf_(gltf), out_(out), read_(gltf) {}

    // The order matters. skins() checks joints against the nodes, meshes() needs the skins for its
    // joint limits, colliders() takes bounds from finished meshes, and animations() copies node
    // names. unskinnedMeshes() comes after meshes() because it looks at the vertex weights. A
    // throw partway leaves the asset half filled, and parse() then discards it.
    void run() {
        nodes();
        skins();
        meshes();
        colliders();
        animations();
        unskinnedMeshes();
    }

private:
    void nodes() {
        // Sized up front, so that indices in the asset equal those in the glTF document and can be
        // used unchanged.
        out_.nodes_.resize(gltf_.nodes.size());
        for (size_t i = 0; i < gltf_.nodes.size(); ++i) {
            const tinygltf::Node& n = gltf_.nodes[i];
            std::string where = "node " + std::to_string(i);
            ModelAsset::Node& node = out_.nodes_[i];
            node.name = n.name.empty() ? "Node" + std::to_string(i) : n.name;
            NodePose pose;
            // A matrix takes precedence over separate translation, rotation and scale. glTF lists
            // matrices column by column, and the plain copy relies on Mat4::m having the same
            // order.
            if (n.matrix.size() == 16) {
                Mat4 m;
                for (size_t k = 0; k < 16; ++k)
                    m.m[k] = static_cast<float>(n.matrix[k]);
                pose = decompose(m);
            } else {
                if (n.translation.size() == 3)
                    pose.translation = {static_cast<float>(n.translation[0]),
                                        static_cast<float>(n.translation[1]),
                                        static_cast<float>(n.translation[2])};
                if (n.rotation.size() == 4)
                    pose.rotation = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                         static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                                        .normalized();
                if (n.scale.size() == 3)
                    pose.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                  static_cast<float>(n.scale[2])};
            }
            // The scale needs no change: mirroring negates an axis going in and again coming out,
            // which cancels in a diagonal matrix.
            pose.translation = mirror(pose.translation);
            pose.rotation = mirror(pose.rotation);
            node.rest = pose;
            if (n.mesh >= 0 && static_cast<size_t>(n.mesh) >= gltf_.meshes.size())
                fail(where, "names mesh " + std::to_string(n.mesh) + ", which does not exist");
            if (n.skin >= 0 && static_cast<size_t>(n.skin) >= gltf_.skins.size())
                fail(where, "names skin " + std::to_string(n.skin) + ", which does not exist");
            node.mesh = n.mesh;
            // A skin is kept only together with a mesh, so later code may index meshes_ with
            // node.mesh whenever node.skin is not negative.
            node.skin = n.mesh >= 0 ? n.skin : -1;
            // The role of a node comes from its name: the prefix makes it a collider, while
            // "_Walk" may stand anywhere. "COL_Box_Walk" is both. colliders() tells the shapes
            // apart by the same prefixes, so the two lists must be changed together.
            node.collider = startsWith(node.name, "COL_Box") || startsWith(node.name, "COL_Sphere") ||
                            startsWith(node.name, "COL_Capsule") || startsWith(node.name, "COL_Mesh");
            node.walkable = node.name.find("_Walk") != std::string::npos;
        }
        // Children may have a higher index than their parent, which works because the whole array
        // already exists.
        for (size_t i = 0; i < gltf_.nodes.size(); ++i)
            for (int c : gltf_.nodes[i].children) {
                std::string where = "node " + std::to_string(i);
                if (c < 0 || static_cast<size_t>(c) >= out_.nodes_.size())
                    fail(where, "has child " + std::to_string(c) + ", which does not exist");
                // Allows one parent per node, which also rejects a child listed twice. The
                // ancestor walk below depends on this single parent link.
                if (out_.nodes_[static_cast<size_t>(c)].parent >= 0 || static_cast<size_t>(c) == i)
                    fail(where, "has child " + std::to_string(c) + ", which already has a parent");
                out_.nodes_[static_cast<size_t>(c)].parent = static_cast<int>(i);
                out_.nodes_[i].children.push_back(c);
            }
        // A child list that loops back on itself leaves nodes without a way to a root.
        for (size_t i = 0; i < out_.nodes_.size(); ++i) {
            // In a tree of n nodes a walk upwards takes at most n - 1 steps. With 3 nodes that is
            // 2, so a count that passes 3 proves a loop. Such nodes have no root and would never
            // be reached from roots_.
            size_t steps = 0;
            for (int p = out_.nodes_[i].parent; p >= 0; p = out_.nodes_[static_cast<size_t>(p)].parent)
                if (++steps > out_.nodes_.size()) fail("node " + std::to_string(i), "is its own ancestor");
        }
        for (size_t i = 0; i < out_.nodes_.size(); ++i)
            if (out_.nodes_[i].parent < 0) out_.roots_.push_back(static_cast<int>(i));
    }

    void skins() {
        for (size_t s = 0; s < gltf_.skins.size(); ++s) {
            const tinygltf::Skin& skin = gltf_.skins[s];
            std::string where = "skin " + std::to_string(s);
            ModelAsset::Skin out;
            for (int j : skin.joints) {
                if (j < 0 || static_cast<size_t>(j) >= out_.nodes_.size())
                    fail(where, "names joint node " + std::to_string(j) + ", which does not exist");
                // The order is kept as in the file, because JOINTS_0 values are positions in this
                // list and not node indices.
                out.joints.push_back(j);
            }
            if (out.joints.empty()) fail(where, "has no joints");
            if (out.joints.size() > Renderer::MaxJoints)
                fail(where, "has " + std::to_string(out.joints.size()) + " joints; at most " +
                                std::to_string(Renderer::MaxJoints) + " can be drawn");
            // glTF defines missing inverse bind matrices as identity. Otherwise the entries stay
            // parallel to `joints`, one matrix each.
            out.inverseBind.assign(out.joints.size(), Mat4::identity());
            if (skin.inverseBindMatrices >= 0) {
                std::vector<float> m = read_.floats(skin.inverseBindMatrices, 16, false, where);
                if (m.size() != out.joints.size() * 16)
                    fail(where, "has " + std::to_string(m.size() / 16) + " inverse bind matrices for " +
                                    std::to_string(out.joints.size()) + " joints");
                for (size_t j = 0; j < out.joints.size(); ++j) {
                    std::copy_n(m.begin() + static_cast<long>(j * 16), 16, out.inverseBind[j].m.begin());
                    // The bind matrices must be mirrored like the vertices and the node poses, or
                    // skinning would mix two coordinate systems.
                    out.inverseBind[j] = mirror(out.inverseBind[j]);
                }
            }
            out_.skins_.push_back(std::move(out));
        }
    }

    // The joint count of the skin every node using mesh `m` names (0 when unskinned).
    size_t jointLimit(size_t m) const {
        // Takes the smallest skin when several nodes share the mesh, since its joint numbers must
        // be valid in each of them: skins of 40 and 25 joints give 25. `any` marks the first skin
        // found, so the starting 0 does not win the minimum.
        size_t limit = 0;
        bool any = false;
        for (const auto& node : out_.nodes_)
            if (node.mesh == static_cast<int>(m) && node.skin >= 0) {
                size_t n = out_.skins_[static_cast<size_t>(node.skin)].joints.size();
                limit = any ? std::min(limit, n) : n;
                any = true;
            }
        return limit;
    }

    void meshes() {
        for (size_t m = 0; m < gltf_.meshes.size(); ++m) {
            std::vector<MeshVertex> vertices;
            std::vector<uint32_t> indices;
            const tinygltf::Mesh& mesh = gltf_.meshes[m];
            size_t joints = jointLimit(m);
            auto where = [&](size_t p) {
                return "mesh " + std::to_string(m) + " primitive " + std::to_string(p);
            };
            // One base colour for the whole mesh goes to its renderer; several are
            // baked into the vertex colours of their primitives.
            bool shared = true;
            Color common = Color::white();
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                Color c = materialColor(mesh.primitives[p], where(p));
                if (p == 0) common = c;
                // Two red primitives give white vertices and a red mesh colour; a red and a blue
                // one give red and blue vertices and a white mesh colour. Either way the base
                // colour is applied once. Primitives that primitive() skips still take part in
                // this comparison.
                shared = shared && c == common;
            }
            for (size_t p = 0; p < mesh.primitives.size(); ++p)
                primitive(mesh.primitives[p], where(p), joints,
                          shared ? Color::white() : materialColor(mesh.primitives[p], where(p)), vertices,
                          indices);
            // One mesh is stored per glTF mesh, even when it has no triangles, because node.mesh
            // indexes this array. meshColors_ runs parallel to it.
            out_.meshes_.push_back(std::make_shared<Mesh>(std::move(vertices), std::move(indices)));
            out_.meshColors_.push_back(shared ? common : Color::white());
        }
    }

    // Gives the accessor index, or -1 when the primitive lacks the attribute; callers test the
    // sign.
    int attribute(const tinygltf::Primitive& prim, const char* name) const {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    }

    Color materialColor(const tinygltf::Primitive& prim, const std::string& where) const {
        if (prim.material < 0) return Color::white();
        if (static_cast<size_t>(prim.material) >= gltf_.materials.size())
            fail(where, "names material " + std::to_string(prim.material) + ", which does not exist");
        const auto& f =
            gltf_.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        // White is neutral where the colour is multiplied into COLOR_0, so it serves for a missing
        // material or factor.
        if (f.size() != 4) return Color::white();
        return {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                static_cast<float>(f[3])};
    }

    void primitive(const tinygltf::Primitive& prim, const std::string& where, size_t jointCount, Color base,
                   std::vector<MeshVertex>& vertices, std::vector<uint32_t>& indices) {
        // Points and lines have no surface to draw.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) return;
        int position = attribute(prim, "POSITION");
        if (position < 0) fail(where, "has no POSITION attribute");
        std::vector<float> pos = read_.floats(position, 3, false, where + " POSITION");
        size_t n = pos.size() / 3;
        // The loops below index the other attributes by vertex number, so a shorter list would be
        // read past its end.
        auto sameCount = [&](const std::vector<float>& values, size_t per, const char* what) {
            if (values.size() != n * per)
                fail(where, std::string(what) + " has " + std::to_string(values.size() / per) +
                                " elements for " + std::to_string(n) + " positions");
        };
        // Primitives of one mesh share the vertex array. This one's vertices begin at `first`, and
        // its indices are shifted by as much: with first = 100, index 5 becomes 105.
        size_t first = vertices.size();
        vertices.resize(first + n);
        for (size_t i = 0; i < n; ++i) {
            MeshVertex& v = vertices[first + i];
            v.position = mirror(Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
            v.color = base;
        }
        if (int a = attribute(prim, "NORMAL"); a >= 0) {
            std::vector<float> nor = read_.floats(a, 3, false, where + " NORMAL");
            sameCount(nor, 3, "NORMAL");
            for (size_t i = 0; i < n; ++i)
                vertices[first + i].normal =
                    mirror(Vec3{nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]}).normalized();
        }
        if (int a = attribute(prim, "TEXCOORD_0"); a >= 0) {
            // With normalise set, integer coordinates are read as fractions even if the accessor
            // lacks the flag: an unsigned byte 255 becomes 1.
            std::vector<float> uv = read_.floats(a, 2, true, where + " TEXCOORD_0");
            sameCount(uv, 2, "TEXCOORD_0");
            for (size_t i = 0; i < n; ++i)
                vertices[first + i].uv = {uv[i * 2], uv[i * 2 + 1]};
        }
        if (int a = attribute(prim, "COLOR_0"); a >= 0) {
            int components = read_.components(a, where + " COLOR_0");
            if (components != 3 && components != 4) fail(where, "COLOR_0 must have 3 or 4 components");
            std::vector<float> col = read_.floats(a, components, true, where + " COLOR_0");
            sameCount(col, static_cast<size_t>(components), "COLOR_0");
            for (size_t i = 0; i < n; ++i) {
                const float* c = &col[i * static_cast<size_t>(components)];
                Color& out = vertices[first + i].color;
                // Vertex colours multiply the baked base colour, which is white when the whole
                // mesh shares one. Three-component colours count as opaque, with the base's alpha
                // kept.
                out = {base.r * c[0], base.g * c[1], base.b * c[2], base.a * (components == 4 ? c[3] : 1.0f)};
            }
        }
        int jointsAttr = attribute(prim, "JOINTS_0"), weightsAttr = attribute(prim, "WEIGHTS_0");
        if ((jointsAttr >= 0) != (weightsAttr >= 0))
            fail(where, "has JOINTS_0 or WEIGHTS_0 without the other");
        // With no skinned node using the mesh, jointCount is 0 and the weights are ignored, as
        // there is no joint list to check them against.
        if (jointsAttr >= 0 && jointCount > 0) {
            std::vector<uint32_t> j = read_.integers(jointsAttr, 4, where + " JOINTS_0");
            std::vector<float> w = read_.floats(weightsAttr, 4, true, where + " WEIGHTS_0");
            if (j.size() != n * 4 || w.size() != n * 4)
                fail(where, "JOINTS_0 and WEIGHTS_0 must have one element per position");
            for (size_t i = 0; i < n; ++i) {
                MeshVertex& v = vertices[first + i];
                float sum = 0;
                for (size_t k = 0; k < 4; ++k) {
                    // A joint number out of range matters only if it has weight. An unused slot
                    // may hold any number and is set to joint 0 below, so that no stored index
                    // exceeds the skin.
                    if (j[i * 4 + k] >= jointCount && w[i * 4 + k] > 0)
                        fail(where, "vertex " + std::to_string(i) + " names joint " +
                                        std::to_string(j[i * 4 + k]) + " of a skin with " +
                                        std::to_string(jointCount) + " joints");
                    v.joints[k] = static_cast<uint16_t>(j[i * 4 + k] < jointCount ? j[i * 4 + k] : 0);
                    v.weights[k] = std::max(0.0f, w[i * 4 + k]);
                    sum += v.weights[k];
                }
                // Scales the weights to sum to 1: 0.5 and 0.25 become about 0.67 and 0.33. A
                // vertex with no positive weight follows the joint in its first slot entirely,
                // which also keeps unskinnedMeshes() from taking the mesh for an unweighted one.
                if (sum > 0)
                    for (float& x : v.weights)
                        x /= sum;
                else
                    v.weights = {1, 0, 0, 0};
            }
        }
        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            idx = read_.integers(prim.indices, 1, where + " indices");
        } else {
            // Without an index list, each run of three vertices forms a triangle.
            idx.resize(n);
            for (size_t i = 0; i < n; ++i)
                idx[i] = static_cast<uint32_t>(i);
        }
        // Checked before `first` is added; afterwards a bad index could point into the vertices of
        // another primitive unnoticed.
        for (uint32_t i : idx)
            if (i >= n)
                fail(where,
                     "has an index " + std::to_string(i) + " past its " + std::to_string(n) + " vertices");
        // Mirroring turns the winding over; swap two corners to keep the outside out.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            indices.push_back(static_cast<uint32_t>(first) + idx[t]);
            indices.push_back(static_cast<uint32_t>(first) + idx[t + 2]);
            indices.push_back(static_cast<uint32_t>(first) + idx[t + 1]);
        }
        // Must follow the loop above, because flatNormals() works from the stored triangles, with
        // their corners already swapped.
        if (attribute(prim, "NORMAL") < 0) flatNormals(vertices, indices, first);
    }

    // Area-weighted normals for a primitive that brings none.
    static void flatNormals(std::vector<MeshVertex>& vertices, const std::vector<uint32_t>& indices,
                            size_t first) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            // The list also holds triangles of earlier primitives. Testing one corner is enough,
            // since a triangle's corners all come from the same primitive.
            if (indices[t] < first) continue;
            MeshVertex& a = vertices[indices[t]];
            MeshVertex& b = vertices[indices[t + 1]];
            MeshVertex& c = vertices[indices[t + 2]];
            // The length of the cross product is twice the triangle's area, so larger triangles
            // count for more in the sum. Vertices shared by several triangles end up with a
            // blended normal, and those used by one triangle get that triangle's own.
            Vec3 n = Vec3::cross(b.position - a.position, c.position - a.position);
            a.normal += n;
            b.normal += n;
            c.normal += n;
        }
        for (size_t i = first; i < vertices.size(); ++i)
            vertices[i].normal = vertices[i].normal.normalized();
    }

    // A node that names a skin for a mesh without joint weights draws as a plain mesh.
    void unskinnedMeshes() {
        // Runs per node, not per mesh, because several nodes can use one mesh with different
        // skins. One vertex with weight is enough to keep the skin, so a mesh mixing weighted and
        // plain primitives stays skinned.
        for (auto& node : out_.nodes_) {
            if (node.skin < 0) continue;
            const auto& vertices = out_.meshes_[static_cast<size_t>(node.mesh)]->vertices();
            bool weighted = std::any_of(vertices.begin(), vertices.end(), [](const MeshVertex& v) {
                return v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3] > 0;
            });
            if (!weighted) node.skin = -1;
        }
    }

    void colliders() {
        for (size_t i = 0; i < out_.nodes_.size(); ++i) {
            const ModelAsset::Node& node = out_.nodes_[i];
            if (!node.collider) continue;
            // The shape is measured from the mesh, so without one there is nothing to take a size
            // from.
            if (node.mesh < 0)
                fail("node " + std::to_string(i) + " (" + node.name + ")", "is a collider without a mesh");
            ModelAsset::ColliderShape shape;
            const std::string& name = node.name;
            // The last case needs no test: node.collider is set for four prefixes, and three have
            // been ruled out by then.
            shape.kind = startsWith(name, "COL_Box")       ? ModelAsset::ColliderKind::Box
                         : startsWith(name, "COL_Sphere")  ? ModelAsset::ColliderKind::Sphere
                         : startsWith(name, "COL_Capsule") ? ModelAsset::ColliderKind::Capsule
                                                           : ModelAsset::ColliderKind::Mesh;
            shape.node = static_cast<int>(i);
            const auto& mesh = out_.meshes_[static_cast<size_t>(node.mesh)];
            // Centre and size come from the mesh's bounding box, before the node's own transform.
            // Bounds from (-1, 0, -1) to (1, 4, 1) give centre (0, 2, 0) and size (2, 4, 2).
            shape.center = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
            shape.size = mesh->boundsMax() - mesh->boundsMin();
            // Only a mesh collider needs the triangles; it shares the mesh with the asset instead
            // of copying it.
            if (shape.kind == ModelAsset::ColliderKind::Mesh) shape.mesh = mesh;
            out_.colliders_.push_back(shape);
        }
    }

    void animations() {
        for (size_t a = 0; a < gltf_.animations.size(); ++a) {
            const tinygltf::Animation& anim = gltf_.animations[a];
            auto clip = std::make_shared<AnimationClip>();
            clip->name = anim.name.empty() ? "Animation" + std::to_string(a) : anim.name;
            for (size_t c = 0; c < anim.channels.size(); ++c) {
                const tinygltf::AnimationChannel& ch = anim.channels[c];
                std::string where =
                    "animation " + std::to_string(a) + " (" + clip->name + ") channel " + std::to_string(c);
                AnimationClip::Channel out;
                int components = 3;
                if (ch.target_path == "translation")
                    out.path = AnimationClip::Path::Translation;
                else if (ch.target_path == "rotation")
                    out.path = AnimationClip::Path::Rotation, components = 4;
                else if (ch.target_path == "scale")
                    out.path = AnimationClip::Path::Scale;
                else
                    continue; // morph target weights: nothing to drive
                if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= out_.nodes_.size())
                    fail(where, "targets node " + std::to_string(ch.target_node) + ", which does not exist");
                if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size())
                    fail(where, "names sampler " + std::to_string(ch.sampler) + ", which does not exist");
                const tinygltf::AnimationSampler& s = anim.samplers[static_cast<size_t>(ch.sampler)];
                // Cubic and empty interpolation both leave out.interpolation at its default, and
                // an unknown word is an error.
                bool cubic = s.interpolation == "CUBICSPLINE";
                if (s.interpolation == "STEP")
                    out.interpolation = AnimationClip::Interpolation::Step;
                else if (s.interpolation != "LINEAR" && !cubic && !s.interpolation.empty())
                    fail(where, "has unknown interpolation \"" + s.interpolation + "\"");
                // The channel refers to its node by name, taken from the asset so that an unnamed
                // node has its generated "Node" name here too.
                out.node = out_.nodes_[static_cast<size_t>(ch.target_node)].name;
                out.times = read_.floats(s.input, 1, false, where + " input");
                // Integer outputs are read as fractions, which is how glTF stores compact
                // rotations.
                std::vector<float> values = read_.floats(s.output, components, true, where + " output");
                size_t keys = out.times.size(), per = static_cast<size_t>(components);
                // Has to precede the call to times.front(), which is undefined on an empty vector.
                if (keys == 0) fail(where, "has no keys");
                // Equal neighbouring times are accepted. Once the order is known, testing the
                // first time for a negative value covers them all.
                for (size_t k = 1; k < keys; ++k)
                    if (out.times[k] < out.times[k - 1]) fail(where, "has key times that go backwards");
                if (out.times.front() < 0) fail(where, "has a negative key time");
                // Five rotation keys need 5 * 4 = 20 floats, or 60 when cubic. The loops below
                // index by key and rely on this.
                if (values.size() != keys * per * (cubic ? 3 : 1))
                    fail(where, "has " + std::to_string(values.size() / per) + " values for " +
                                    std::to_string(keys) + " keys");
                // Cubic keys hold in-tangent, value, out-tangent; the values alone
                // played linearly are close enough for the clips we make.
                if (cubic) {
                    // Each cubic key takes three groups of `per` floats, and the middle one is its
                    // value. For rotation key 2 that copies floats (2 * 3 + 1) * 4 = 28 to 31 into
                    // places 8 to 11.
                    std::vector<float> plain(keys * per);
                    for (size_t k = 0; k < keys; ++k)
                        std::copy_n(values.begin() + static_cast<long>((k * 3 + 1) * per), per,
                                    plain.begin() + static_cast<long>(k * per));
                    values = std::move(plain);
                }
                // Applies the same mirroring as nodes() does to the rest poses, so that clips and
                // poses agree; scale keys stay as they are. Rotations are brought to unit length
                // first.
                for (size_t k = 0; k < keys; ++k) {
                    float* v = &values[k * per];
                    if (out.path == AnimationClip::Path::Translation) {
                        v[0] = -v[0];
                    } else if (out.path == AnimationClip::Path::Rotation) {
                        Quat q = mirror(Quat{v[0], v[1], v[2], v[3]}.normalized());
                        v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                    }
                }
                out.values = std::move(values);
                clip->channels.push_back(std::move(out));
            }
            // Called once the channels are in place, since they hold the key times.
            clip->updateDuration();
            out_.clips_.push_back(std::move(clip));
        }
    }

    const tinygltf::Model& gltf_;
    ModelAsset& out_;
    // Reads from the same document as gltf_.
    AccessorReader read_;
};

namespace {

// This and the next three functions stand in for tinygltf's file access, so that parsing works on
// the given bytes alone. `err` is tested because the callback receives it as a pointer that may be
// null.
bool refuseExternalFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "refers to the outside file \"" + path + "\"; every buffer must be inside the .glb";
    return false;
}
bool noFileExists(const std::string&, void*) {
    return false;
}
// Returns the path as it is, without expanding variables or home directories.
std::string keepPath(const std::string& path, void*) {
    return path;
}
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Images stay encoded: the renderer decodes the textures it uses.
bool keepImageEncoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                      int, void*) {
    // Returning true reports the image as handled, while false would tell the library that loading
    // it had failed.
    return true;
}

} // namespace

// Reads the whole file into memory and leaves the format checks to parse(). The file's path
// becomes the prefix of the error messages.
std::shared_ptr<ModelAsset> GltfReader::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the file";
        return nullptr;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(bytes, file.string(), error);
}

std::shared_ptr<ModelAsset> GltfReader::parse(const std::vector<unsigned char>& bytes,
                                              const std::string& sourceName, std::string& error) {
    // The length is tested first, so the four-byte range taken from the start is known to exist.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "glTF") {
        error = sourceName + ": not a binary glTF file (no \"glTF\" header)";
        return nullptr;
    }
    // The loader takes the length as an unsigned int, and the cast below would cut a larger size
    // down without notice.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = sourceName + ": the file is too large";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    // Must be set before loading. The empty base directory passed to the loader matches this,
    // since nothing is looked up on disk.
    loader.SetFsCallbacks({&noFileExists, &keepPath, &refuseExternalFile, &refuseWrite, nullptr});
    loader.SetImageLoader(&keepImageEncoded, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    bool loaded = false;
    try {
        loaded = loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        // The glTF library sizes some of its storage from the file's own numbers.
        error = sourceName + ": the glTF document cannot be read (" + e.what() + ")";
        return nullptr;
    }
    if (!loaded) {
        // Trailing line breaks are trimmed because the text becomes the end of a message. If
        // nothing remains, a general reason takes its place. Warnings are not passed on.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = sourceName + ": " + (err.empty() ? "the file cannot be read as glTF" : err);
        return nullptr;
    }
    auto model = std::make_shared<ModelAsset>();
    try {
        // On BadModel the partly filled model is released with the shared pointer, so callers get
        // either a complete asset or null with `error` set.
        GltfBuilder(gltf, *model).run();
    } catch (const BadModel& bad) {
        error = sourceName + ": " + bad.what();
        return nullptr;
    }
    return model;
}

} // namespace engine
