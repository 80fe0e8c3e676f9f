#pragma once

#include "engine/reflect/Asset.h"

namespace engine {

// The skeleton mapping that lets an animator drive one character model.
class Avatar : public Asset {
public:
    static constexpr const char* AssetType = "Avatar";
};

} // namespace engine
