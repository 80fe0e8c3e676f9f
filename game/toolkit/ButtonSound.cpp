/*
 * Plays a clip once on the AudioSource beside the owner, or logs a warning with the owner's type
 * and path.
 */
#include "game/toolkit/ButtonSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <string>

namespace game {

void PlayButtonSound(const engine::Component& owner, const std::shared_ptr<engine::AudioClip>& clip) {
    // Returning before the source is looked up lets a silent button go without an AudioSource and
    // without a warning.
    if (!clip) return;
    if (auto* source = owner.getComponent<engine::AudioSource>())
        source->playOneShot(clip);
    else
        owner.log().warning(std::string(owner.typeName()) + ": no AudioSource on " +
                                owner.gameObject().path() + " to play the button sound",
                            &owner.gameObject());
}

} // namespace game
