#pragma once

#include "engine/core/Object.h"

#include <string>

namespace engine {

// Data loaded from a file of the content folder (a clip, a sprite, a template,
// an animator controller, a timeline). Shared by every field that names it.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

} // namespace engine
