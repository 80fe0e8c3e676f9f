/*
 * Reads subtitle lines from JSON and shows the current one in a bound text. readClip makes the
 * SubtitleClip, the clip's behaviour carries the text at run time, and the mixer chooses among the
 * behaviours by weight.
 */
#include "game/narrative/SubtitleTrack.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/narrative/SubtitleClip.h"

namespace game {

std::unique_ptr<engine::ClipAsset> SubtitleTrack::readClip(const nlohmann::json& json,
                                                           std::string& error) const {
    auto it = json.find("subtitleText");
    // A missing or non-string value gives a null clip and a message in error; an empty string is
    // accepted.
    if (it == json.end() || !it->is_string()) {
        error = "/subtitleText: expected the line as a string, found " +
                (it == json.end() ? std::string("nothing") : engine::JsonFile::describe(*it));
        return nullptr;
    }
    auto clip = std::make_unique<SubtitleClip>();
    clip->subtitleText = it->get<std::string>();
    return clip;
}

std::unique_ptr<engine::TrackMixer>
SubtitleTrack::createMixer(std::span<const engine::Ref<engine::GameObject>>) const {
    // The bindings are not needed here, since ProcessFrame is handed the bound object each time.
    return std::make_unique<SubtitleTrackMixer>();
}

void SubtitleTrackMixer::ProcessFrame(engine::GameObject* bound, std::span<const engine::MixerInput> inputs) {
    engine::Text* text = bound ? bound->getComponent<engine::Text>() : nullptr;
    if (!text) return;
    const std::string* line = nullptr;
    float opacity = 0;
    for (const auto& input : inputs) {
        auto* behaviour = dynamic_cast<const SubtitleBehaviour*>(input.behaviour);
        // Later inputs overwrite earlier ones: weights 0.4 and 0.6 show the second line at alpha
        // 0.6, while 0.4 and 0 show the first at 0.4.
        if (input.weight > 0 && behaviour) {
            line = &behaviour->subtitleText;
            opacity = input.weight;
        }
    }
    // Assigning keeps the text's buffer, so an unchanged line costs no allocation.
    if (line)
        text->text.assign(*line);
    else
        text->text.clear();
    text->color = {1, 1, 1, opacity};
}

} // namespace game
