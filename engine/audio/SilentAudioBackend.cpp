/*
 * Records each play request in order, dropping the oldest once the limit is reached.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::start(VoiceId, const std::shared_ptr<AudioClip>&, float, const PlayRecord& record) {
    if (played_.size() >= RecordLimit) played_.pop_front();
    played_.push_back(record);
}

} // namespace engine
