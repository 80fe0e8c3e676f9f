/*
 * Maps humanoid bones to the model nodes that play them and reads that mapping from JSON. A new
 * avatar names each node after its bone, and loadFile() then replaces just the entries the file
 * lists. Names and enum values are converted through one table indexed by HumanBone. Loading stops
 * at the first problem, with the file and JSON path in the error text.
 */
#include "engine/animation/Avatar.h"

#include "engine/assets/JsonFile.h"

namespace engine {

namespace {
// The order must follow HumanBone, because positions are cast to and from the enum: index 3 is
// Neck in both.
constexpr const char* BoneNames[] = {
    "Hips",          "Spine",        "Chest",        "Neck",          "Head",          "LeftShoulder",
    "LeftUpperArm",  "LeftLowerArm", "LeftHand",     "RightShoulder", "RightUpperArm", "RightLowerArm",
    "RightHand",     "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",      "LeftToes",      "RightUpperLeg",
    "RightLowerLeg", "RightFoot",    "RightToes",
};
// Catches a missing or extra name, but not two names in swapped order.
static_assert(std::size(BoneNames) == Avatar::BoneCount);
} // namespace

const char* humanBoneName(HumanBone bone) {
    auto i = static_cast<size_t>(bone);
    return i < Avatar::BoneCount ? BoneNames[i] : "";
}

Avatar::Avatar() {
    for (size_t i = 0; i < BoneCount; ++i)
        nodes_[i] = BoneNames[i];
}

// Compares exactly, case included, and leaves `bone` unwritten when nothing matches, so callers
// must test the result first.
bool Avatar::findBone(std::string_view name, HumanBone& bone) {
    for (size_t i = 0; i < BoneCount; ++i)
        if (name == BoneNames[i]) {
            bone = static_cast<HumanBone>(i);
            return true;
        }
    return false;
}

std::shared_ptr<Asset> Avatar::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    nlohmann::json doc;
    if (!JsonFile::readText(file, text, error)) return nullptr;
    if (!JsonFile::parse(text, doc, error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    auto avatar = std::make_shared<Avatar>();
    std::string where = file.string() + ": ";
    if (!doc.is_object()) {
        error = where + "/: expected an object with \"bones\", found " + JsonFile::describe(doc);
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "bones") {
            error = where + "/" + JsonFile::escapeKey(it.key()) + ": unknown key \"" + it.key() + "\"";
            return nullptr;
        }
    auto bones = doc.find("bones");
    // An empty object is a valid file and gives the default names.
    if (bones == doc.end()) return avatar;
    if (!bones->is_object()) {
        error = where + "/bones: expected an object of bone names and node names, found " +
                JsonFile::describe(*bones);
        return nullptr;
    }
    for (auto it = bones->begin(); it != bones->end(); ++it) {
        std::string path = where + "/bones/" + JsonFile::escapeKey(it.key()) + ": ";
        HumanBone bone;
        if (!findBone(it.key(), bone)) {
            error = path + "\"" + it.key() + "\" is not a humanoid bone";
            return nullptr;
        }
        // The type test comes first because get<std::string>() throws on a value that is not a
        // string.
        if (!it->is_string() || it->get<std::string>().empty()) {
            error = path + "expected a node name, found " + JsonFile::describe(*it);
            return nullptr;
        }
        avatar->setNodeName(bone, it->get<std::string>());
    }
    return avatar;
}

} // namespace engine
