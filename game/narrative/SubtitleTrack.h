#pragma once

#include "engine/timeline/TrackAsset.h"

namespace game {

// Subtitle lines bound to a rich text (the HUD's subtitle text): its mixer
// shows the last line playing, faded with that line's weight.
class SubtitleTrack : public engine::TrackAsset {
public:
    std::unique_ptr<engine::ClipAsset> readClip(const nlohmann::json& clip,
                                                std::string& error) const override;
    std::unique_ptr<engine::TrackMixer>
    createMixer(std::span<const engine::Ref<engine::GameObject>> bindings) const override;
};

// Writes the current line into the bound text once per frame: the last input
// (in clip order) with a weight above 0 wins, its weight is the text's alpha;
// with none the text is empty and transparent. The colour is always white.
// A bound object without a text, or none, is left alone.
class SubtitleTrackMixer : public engine::TrackMixer {
public:
    void ProcessFrame(engine::GameObject* bound, std::span<const engine::MixerInput> inputs) override;
};

} // namespace game
