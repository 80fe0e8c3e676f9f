#pragma once

#include "engine/reflect/Asset.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The bones of the shared humanoid skeleton; Hips is the root that carries root motion.
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

const char* humanBoneName(HumanBone bone);

// The skeleton mapping that lets an animator drive one character model: for
// each humanoid bone, the name of the model node that plays it. A file
// ("*.avatar.json") lists the nodes that differ from the bone names:
// {"bones": {"Hips": "pelvis", "Head": "head_jnt"}}; bones it leaves out are
// nodes of the bone's own name.
class Avatar : public Asset {
public:
    static constexpr const char* AssetType = "Avatar";
    static constexpr size_t BoneCount = static_cast<size_t>(HumanBone::Count);

    Avatar();

    const std::string& nodeName(HumanBone bone) const { return nodes_[static_cast<size_t>(bone)]; }
    void setNodeName(HumanBone bone, std::string node) {
        nodes_[static_cast<size_t>(bone)] = std::move(node);
    }

    // The bone a humanoid bone name stands for; false when it names none.
    static bool findBone(std::string_view name, HumanBone& bone);

    // Loader for the asset cache: null and "file: place: reason" for a malformed file.
    static std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, std::string& error);

private:
    std::array<std::string, BoneCount> nodes_;
};

} // namespace engine
