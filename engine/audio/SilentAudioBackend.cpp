#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::start(VoiceId, const std::shared_ptr<AudioClip>&, float, const PlayRecord& record) {
    played_.push_back(record);
}

} // namespace engine
