/*
 * Holds for each bone its rotation before and after the last solve, so that restore() and
 * record(), called around a solve, can tell a stale result from a fresh pose.
 */
#include "engine/ik/IKPoseMemory.h"

#include "engine/core/Transform.h"

namespace engine {

// The returned reference is good only until another bone is added, since the vector may then move
// its entries.
IKPoseMemory::Entry& IKPoseMemory::entry(Transform* bone) {
    for (Entry& e : entries_)
        if (e.bone.get() == bone) return e;
    entries_.push_back({Ref<Transform>(bone), bone->localRotation(), {}, false});
    return entries_.back();
}

void IKPoseMemory::restore(Transform* bone) {
    if (!bone) return;
    Entry& e = entry(bone);
    if (e.hasWritten && bone->localRotation() == e.written) bone->setLocalRotation(e.before);
    e.before = bone->localRotation();
}

void IKPoseMemory::record(Transform* bone) {
    if (!bone) return;
    Entry& e = entry(bone);
    e.written = bone->localRotation();
    e.hasWritten = true;
}

} // namespace engine
