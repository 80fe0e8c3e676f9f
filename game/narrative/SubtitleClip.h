#pragma once

#include "engine/timeline/TimelineClip.h"

#include <string>

namespace game {

// The run-time copy of one subtitle line, made when the timeline starts.
class SubtitleBehaviour : public engine::ClipBehaviour {
public:
    std::string subtitleText;
};

// One subtitle line on a subtitle track: {"subtitleText": "..."}.
class SubtitleClip : public engine::ClipAsset {
public:
    std::string subtitleText;

    std::unique_ptr<engine::ClipBehaviour> createBehaviour() const override {
        auto behaviour = std::make_unique<SubtitleBehaviour>();
        behaviour->subtitleText = subtitleText;
        return behaviour;
    }
};

} // namespace game
