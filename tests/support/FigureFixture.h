/*
 * Builds complete glTF models in memory with tinygltf and gives them out as the model itself, a
 * .glb file or .glb bytes. The helpers in detail append to one Model and return the index of what
 * they added; these indices link nodes, meshes, skins and clips, so nothing is removed or
 * reordered afterwards. Binary data goes through addAccessor into buffer 0, which has to exist
 * first. Both figures are built in the order nodes, skinned body, skin, clips, as the later steps
 * use indices from the earlier ones.
 */
#pragma once

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>

#include <filesystem>
#include <string>
#include <vector>

namespace animation_test {

// A small skinned figure written as glTF by code, so tests need no shipped art.
//
// Skeleton (glTF coordinates): Hips at (0, 1, 0) with Spine (0, 0.3, 0) and
// Head (0, 0.3, 0) above it, LeftFoot (0.15, -0.9, 0) and RightFoot
// (-0.15, -0.9, 0) below. "Body" is a skinned mesh of one box per joint, each
// box weighted fully to its joint and coloured by a material. Beside the
// figure stand a static "Door" box, a "COL_Box_Wall" collider box and a
// "Floor_Walk" plane.
//
// Clips:
// - "Idle", 2 s: Spine turns about z, 0 -> 10 -> 0 degrees (linear).
// - "Walk", 1 s: Hips moves from (0, 1, 0) to (0, 1, WalkDistance) (linear) and
//   LeftFoot's rotation jumps at 0.5 s (step).
struct Figure {
    // The constructor builds its clip keys from these metres and seconds, so expected poses
    // computed from them follow a change here.
    static constexpr float WalkDistance = 1.2f;
    static constexpr float WalkLength = 1.0f;
    static constexpr float IdleLength = 2.0f;

    // write() and bytes() serialise what this holds at the time of the call, including edits a
    // test has made.
    tinygltf::Model model;

    Figure();
    // Index of the named node in model.nodes.
    int node(const std::string& name) const;
    // Writes the model as a binary .glb file; false on failure.
    bool write(const std::filesystem::path& file) const;
    // The .glb bytes.
    std::vector<unsigned char> bytes() const;

    // A figure on the full humanoid skeleton (Hips to the toes, 21 bones), one
    // skinned box per bone, with clips "Idle", "Walk" and "Run" of `keys` keys
    // each, turning every bone and moving the hips forward (Walk 1.2 m, Run
    // 3 m per second).
    static Figure humanoid(int keys);

private:
    // Tag for the constructor that leaves model empty. humanoid() needs it because the default
    // constructor would already have added the small figure.
    struct Empty {};
    explicit Figure(Empty) {}
};

namespace detail {

// Appends raw values to buffer 0 and adds a view and an accessor for them.
template <class T>
inline int addAccessor(tinygltf::Model& m, const std::vector<T>& values, int type, int componentType,
                       size_t count, int target = 0) {
    tinygltf::Buffer& buffer = m.buffers[0];
    // glTF wants vertex attributes on 4-byte boundaries. The padding goes in before the offset is
    // taken, so it belongs to no view: after 6 bytes of data the next view starts at 8.
    while (buffer.data.size() % 4)
        buffer.data.push_back(0);
    size_t offset = buffer.data.size();
    buffer.data.resize(offset + values.size() * sizeof(T));
    std::memcpy(buffer.data.data() + offset, values.data(), values.size() * sizeof(T));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = values.size() * sizeof(T);
    // 0 is for data that is neither vertices nor indices, such as key times and inverse bind
    // matrices.
    view.target = target;
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
    a.componentType = componentType;
    a.type = type;
    // Counted in elements, not values: 24 VEC3 positions are 72 floats with a count of 24. The
    // caller keeps the two in agreement.
    a.count = count;
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Links the node from its parent's child list, the direction glTF stores. A parent of -1 leaves it
// unlinked, and the caller then lists it as a scene root. Parents have to be added before their
// children, and an empty translation means none.
inline int addNode(tinygltf::Model& m, const std::string& name, std::vector<double> translation, int parent) {
    tinygltf::Node n;
    n.name = name;
    n.translation = std::move(translation);
    m.nodes.push_back(n);
    int index = static_cast<int>(m.nodes.size() - 1);
    // Looked up by index after the push_back, which may have moved the nodes in memory.
    if (parent >= 0) m.nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

// Sets the RGBA base colour and leaves the other material values at the tinygltf defaults.
inline int addMaterial(tinygltf::Model& m, std::vector<double> color) {
    tinygltf::Material mat;
    mat.pbrMetallicRoughness.baseColorFactor = std::move(color);
    m.materials.push_back(mat);
    return static_cast<int>(m.materials.size() - 1);
}

// Boxes of half size `half` around `centres`, with joints/weights when `joints` is not empty.
inline int addBoxMesh(tinygltf::Model& m, const std::string& name,
                      const std::vector<std::array<float, 3>>& centres, float half,
                      const std::vector<uint16_t>& joints, int material) {
    // Each face has its own 4 vertices, as a corner shared by three faces could not hold three
    // normals. A box is 24 vertices and 36 indices, so the five-box body has 120 and 180.
    std::vector<float> pos, nor, col;
    std::vector<uint16_t> jnt;
    std::vector<float> wgt;
    // 16-bit indices limit one mesh to 2730 boxes (65520 vertices).
    std::vector<uint16_t> idx;
    static const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t b = 0; b < centres.size(); ++b)
        for (const auto& f : faces) {
            // Two axes across the face, u x v along the normal.
            float n[3] = {f[0], f[1], f[2]};
            float u[3], v[3];
            // u must not be parallel to n, or the cross product below would be zero: y serves the
            // two x faces, x the other four.
            if (n[0] != 0) {
                u[0] = 0, u[1] = 1, u[2] = 0;
            } else {
                u[0] = 1, u[1] = 0, u[2] = 0;
            }
            // v = n x u, a unit vector across the face: n = (1, 0, 0) and u = (0, 1, 0) give v =
            // (0, 0, 1).
            v[0] = n[1] * u[2] - n[2] * u[1], v[1] = n[2] * u[0] - n[0] * u[2],
            v[2] = n[0] * u[1] - n[1] * u[0];
            auto first = static_cast<uint16_t>(pos.size() / 3);
            for (int corner = 0; corner < 4; ++corner) {
                // The signs walk round the face: (-,-), (+,-), (+,+), (-,+). Neighbouring corners
                // share an edge, so two triangles split along the diagonal 0-2 cover it.
                float su = corner == 0 || corner == 3 ? -1.0f : 1.0f;
                float sv = corner < 2 ? -1.0f : 1.0f;
                for (int k = 0; k < 3; ++k) {
                    // n reaches the face, u and v its corner. With centre (0, 1, 0) and half 0.1,
                    // corner 0 of the +x face is (0.1, 0.9, -0.1).
                    pos.push_back(centres[b][static_cast<size_t>(k)] + half * (n[k] + su * u[k] + sv * v[k]));
                    nor.push_back(n[k]);
                }
                // glTF multiplies vertex colour by the base colour, so white leaves the material's
                // colour unchanged.
                col.insert(col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
                if (!joints.empty()) {
                    // joints runs parallel to centres, so it needs an entry for each box. The
                    // three spare slots have weight 0 and no effect.
                    jnt.insert(jnt.end(), {joints[b], 0, 0, 0});
                    wgt.insert(wgt.end(), {1.0f, 0, 0, 0});
                }
            }
            // u x v is -n here for half the faces; order the corners so the triangle faces along n.
            float cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2],
                  cz = u[0] * v[1] - u[1] * v[0];
            bool along = cx * n[0] + cy * n[1] + cz * n[2] > 0;
            uint16_t q[4] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                             static_cast<uint16_t>(first + 3)};
            if (along)
                idx.insert(idx.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
            else
                idx.insert(idx.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
        }
    size_t count = pos.size() / 3;
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = material;
    int posAcc = addAccessor(m, pos, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, count,
                             TINYGLTF_TARGET_ARRAY_BUFFER);
    // glTF requires min and max on POSITION. The start values lie far outside the figures, so the
    // first vertex replaces them; a box at the origin with half 0.5 ends at -0.5 and 0.5 on each
    // axis.
    std::vector<double> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(pos[i * 3 + k]));
            hi[k] = std::max(hi[k], static_cast<double>(pos[i * 3 + k]));
        }
    m.accessors[static_cast<size_t>(posAcc)].minValues = lo;
    m.accessors[static_cast<size_t>(posAcc)].maxValues = hi;
    prim.attributes["POSITION"] = posAcc;
    prim.attributes["NORMAL"] = addAccessor(m, nor, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, count,
                                            TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["COLOR_0"] = addAccessor(m, col, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, count,
                                             TINYGLTF_TARGET_ARRAY_BUFFER);
    // A static mesh carries neither attribute: jnt and wgt are empty then, while count is not.
    if (!joints.empty()) {
        prim.attributes["JOINTS_0"] =
            addAccessor(m, jnt, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, count,
                        TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["WEIGHTS_0"] = addAccessor(m, wgt, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                   count, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    prim.indices = addAccessor(m, idx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               idx.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    return static_cast<int>(m.meshes.size() - 1);
}

// Adds one sampler and one channel to anim and puts their key data in m. times has to be ascending
// and not empty, because its first and last entries become the min and max glTF requires for key
// times. values holds 4 floats per key for "rotation" and 3 for another path.
inline void addChannel(tinygltf::Animation& anim, tinygltf::Model& m, int node, const char* path,
                       const std::vector<float>& times, const std::vector<float>& values,
                       const char* interpolation) {
    tinygltf::AnimationSampler s;
    s.input = addAccessor(m, times, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, times.size());
    m.accessors[static_cast<size_t>(s.input)].minValues = {times.front()};
    m.accessors[static_cast<size_t>(s.input)].maxValues = {times.back()};
    bool rotation = std::string(path) == "rotation";
    s.output = addAccessor(m, values, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                           TINYGLTF_COMPONENT_TYPE_FLOAT, times.size());
    s.interpolation = interpolation;
    anim.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    // Sampler indices count within this animation, accessor indices across the whole model.
    c.sampler = static_cast<int>(anim.samplers.size() - 1);
    c.target_node = node;
    c.target_path = path;
    anim.channels.push_back(c);
}

// Quaternion in glTF order x, y, z, w. Dividing by 360 rather than 180 gives the half angle a
// quaternion needs: 30 degrees make h = 0.262 and the result (0, 0, 0.259, 0.966).
inline std::vector<float> zRotation(float degrees) {
    float h = degrees * 3.14159265f / 360.0f;
    return {0, 0, std::sin(h), std::cos(h)};
}

} // namespace detail

inline Figure::Figure() {
    using namespace detail;
    model.asset.version = "2.0";
    model.asset.generator = "animation test fixture";
    model.buffers.resize(1);
    tinygltf::Scene scene;

    int root = addNode(model, "Figure", {}, -1);
    int hips = addNode(model, "Hips", {0, 1, 0}, root);
    int spine = addNode(model, "Spine", {0, 0.3, 0}, hips);
    int head = addNode(model, "Head", {0, 0.3, 0}, spine);
    int leftFoot = addNode(model, "LeftFoot", {0.15, -0.9, 0}, hips);
    int rightFoot = addNode(model, "RightFoot", {-0.15, -0.9, 0}, hips);
    int body = addNode(model, "Body", {}, root);
    int door = addNode(model, "Door", {2, 1, 0}, -1);
    int wall = addNode(model, "COL_Box_Wall", {-2, 1, 0}, -1);
    int floor = addNode(model, "Floor_Walk", {0, 0, 0}, -1);
    scene.nodes = {root, door, wall, floor};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    // Joint world positions (glTF space), for the boxes and the inverse binds.
    std::vector<int> joints{hips, spine, head, leftFoot, rightFoot};
    // Sums of the node offsets from the root down, in the order of joints: LeftFoot is at 1 - 0.9
    // = 0.1. A node moved above needs the same change here, or its box and inverse bind no longer
    // fit.
    std::vector<std::array<float, 3>> at{
        {0, 1, 0}, {0, 1.3f, 0}, {0, 1.6f, 0}, {0.15f, 0.1f, 0}, {-0.15f, 0.1f, 0}};
    int skinMaterial = addMaterial(model, {0.9, 0.6, 0.3, 1});
    // The joint numbers are positions in skin.joints, not node indices: 0 means Hips, which is
    // node 1.
    model.nodes[static_cast<size_t>(body)].mesh =
        addBoxMesh(model, "Body", at, 0.1f, {0, 1, 2, 3, 4}, skinMaterial);
    model.nodes[static_cast<size_t>(body)].skin = 0;
    tinygltf::Skin skin;
    skin.name = "Skeleton";
    skin.joints = joints;
    skin.skeleton = hips;
    std::vector<float> inverseBind;
    // Matrices are stored by column, so the translation comes last. No joint is rotated at rest,
    // so the inverse is just the negated position, (0, -1.6, 0) for Head, and the boxes stay where
    // they were built.
    for (const auto& p : at)
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1});
    skin.inverseBindMatrices =
        addAccessor(model, inverseBind, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, joints.size());
    model.skins.push_back(skin);

    int grey = addMaterial(model, {0.5, 0.5, 0.5, 1});
    model.nodes[static_cast<size_t>(door)].mesh =
        addBoxMesh(model, "Door", {{0, 0, 0}}, 0.5f, {}, addMaterial(model, {0.2, 0.3, 0.8, 1}));
    model.nodes[static_cast<size_t>(wall)].mesh = addBoxMesh(model, "Wall", {{0, 0, 0}}, 0.5f, {}, grey);
    // Centre -0.05 with half size 0.05 puts the top face at y = 0.
    model.nodes[static_cast<size_t>(floor)].mesh =
        addBoxMesh(model, "Floor", {{0, -0.05f, 0}}, 0.05f, {}, grey);

    tinygltf::Animation idle;
    idle.name = "Idle";
    std::vector<float> spin;
    // The last key equals the first, so the clip repeats without a jump.
    for (float d : {0.0f, 10.0f, 0.0f})
        for (float v : zRotation(d))
            spin.push_back(v);
    addChannel(idle, model, spine, "rotation", {0, IdleLength / 2, IdleLength}, spin, "LINEAR");
    // Two equal keys hold Hips at its rest position, so both clips drive its translation.
    addChannel(idle, model, hips, "translation", {0, IdleLength}, {0, 1, 0, 0, 1, 0}, "LINEAR");
    model.animations.push_back(idle);

    tinygltf::Animation walk;
    walk.name = "Walk";
    addChannel(walk, model, hips, "translation", {0, WalkLength}, {0, 1, 0, 0, 1, WalkDistance}, "LINEAR");
    std::vector<float> step;
    for (float d : {0.0f, 30.0f})
        for (float v : zRotation(d))
            step.push_back(v);
    // STEP holds 0 degrees until 0.5 s and 30 degrees from there. The clip still lasts 1 s because
    // the hips track runs that long.
    addChannel(walk, model, leftFoot, "rotation", {0, WalkLength / 2}, step, "STEP");
    model.animations.push_back(walk);
}

// keys has to be at least 2: times and phases are spread as k / (keys - 1), which puts the first
// key at 0 and the last at the clip's end.
inline Figure Figure::humanoid(int keys) {
    using namespace detail;
    Figure f{Empty{}};
    tinygltf::Model& m = f.model;
    m.asset.version = "2.0";
    m.buffers.resize(1);
    struct Bone {
        const char* name;
        int parent;
        std::array<float, 3> offset;
    };
    // parent is a row of this table and has to be an earlier one, since the loop below looks it up
    // among the bones already added. Inserting a row shifts the numbers of those after it.
    const Bone bones[] = {
        {"Hips", -1, {0, 1, 0}},
        {"Spine", 0, {0, 0.1f, 0}},
        {"Chest", 1, {0, 0.15f, 0}},
        {"Neck", 2, {0, 0.2f, 0}},
        {"Head", 3, {0, 0.1f, 0}},
        {"LeftShoulder", 2, {0.05f, 0.15f, 0}},
        {"LeftUpperArm", 5, {0.1f, 0, 0}},
        {"LeftLowerArm", 6, {0.25f, 0, 0}},
        {"LeftHand", 7, {0.25f, 0, 0}},
        {"RightShoulder", 2, {-0.05f, 0.15f, 0}},
        {"RightUpperArm", 9, {-0.1f, 0, 0}},
        {"RightLowerArm", 10, {-0.25f, 0, 0}},
        {"RightHand", 11, {-0.25f, 0, 0}},
        {"LeftUpperLeg", 0, {0.1f, -0.05f, 0}},
        {"LeftLowerLeg", 13, {0, -0.45f, 0}},
        {"LeftFoot", 14, {0, -0.45f, 0}},
        {"LeftToes", 15, {0, -0.05f, 0.1f}},
        {"RightUpperLeg", 0, {-0.1f, -0.05f, 0}},
        {"RightLowerLeg", 17, {0, -0.45f, 0}},
        {"RightFoot", 18, {0, -0.45f, 0}},
        {"RightToes", 19, {0, -0.05f, 0.1f}},
    };
    int root = addNode(m, "Character", {}, -1);
    std::vector<int> nodes;
    std::vector<std::array<float, 3>> world;
    for (const Bone& b : bones) {
        int parent = b.parent < 0 ? root : nodes[static_cast<size_t>(b.parent)];
        nodes.push_back(addNode(m, b.name, {b.offset[0], b.offset[1], b.offset[2]}, parent));
        std::array<float, 3> w = b.offset;
        // Adds the parent's finished position, which works as no bone is rotated at rest: LeftHand
        // comes to (0.65, 1.4, 0).
        if (b.parent >= 0)
            for (size_t k = 0; k < 3; ++k)
                w[k] += world[static_cast<size_t>(b.parent)][k];
        world.push_back(w);
    }
    int body = addNode(m, "Body", {}, root);
    std::vector<uint16_t> jointOf;
    for (size_t i = 0; i < nodes.size(); ++i)
        jointOf.push_back(static_cast<uint16_t>(i));
    m.nodes[static_cast<size_t>(body)].mesh =
        addBoxMesh(m, "Body", world, 0.05f, jointOf, addMaterial(m, {0.8, 0.5, 0.4, 1}));
    m.nodes[static_cast<size_t>(body)].skin = 0;
    tinygltf::Skin skin;
    skin.joints = nodes;
    std::vector<float> inverseBind;
    for (const auto& p : world)
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1});
    skin.inverseBindMatrices =
        addAccessor(m, inverseBind, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, nodes.size());
    m.skins.push_back(skin);
    tinygltf::Scene scene;
    scene.nodes = {root};
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    struct ClipSpec {
        const char* name;
        float length, distance, swing;
    };
    // distance is per clip, so Run covers 1.8 m in 0.6 s, which is 3 m per second. swing is the
    // peak angle in degrees.
    for (const ClipSpec& c :
         {ClipSpec{"Idle", 2.0f, 0, 3}, ClipSpec{"Walk", 1.0f, 1.2f, 25}, ClipSpec{"Run", 0.6f, 1.8f, 45}}) {
        tinygltf::Animation anim;
        anim.name = c.name;
        std::vector<float> times;
        for (int k = 0; k < keys; ++k)
            times.push_back(c.length * static_cast<float>(k) / static_cast<float>(keys - 1));
        for (size_t b = 0; b < nodes.size(); ++b) {
            std::vector<float> values;
            for (int k = 0; k < keys; ++k) {
                // One full period over the clip, so the last key matches the first within float
                // rounding. The bone index, added as radians, sets the bones out of step. In Walk
                // with 5 keys, bone 0 peaks at 25 degrees at k = 1.
                float phase = 6.2831853f * static_cast<float>(k) / static_cast<float>(keys - 1);
                for (float v : zRotation(c.swing * std::sin(phase + static_cast<float>(b))))
                    values.push_back(v);
            }
            addChannel(anim, m, nodes[b], "rotation", times, values, "LINEAR");
        }
        // Steady travel needs two keys whatever keys is.
        addChannel(anim, m, nodes[0], "translation", {0, c.length}, {0, 1, 0, 0, 1, c.distance}, "LINEAR");
        m.animations.push_back(anim);
    }
    return f;
}

// The first match wins when names repeat, and -1 means none, so check the result before using it
// as an index.
inline int Figure::node(const std::string& name) const {
    for (size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Makes the folders first; that step throws if it fails, while a failed write returns false. The
// flags embed images and buffers, so the .glb stands alone.
inline bool Figure::write(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
    tinygltf::TinyGLTF writer;
    return writer.WriteGltfSceneToFile(&model, file.string(), true, true, false, true);
}

inline std::vector<unsigned char> Figure::bytes() const {
    tinygltf::TinyGLTF writer;
    std::stringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    std::string s = out.str();
    // Copied by range, as the binary data can contain zero bytes.
    return {s.begin(), s.end()};
}

} // namespace animation_test
