/*
 * Builds a timeline asset from JSON, going from the root to its tracks and their clips, and gives
 * up at the first value that does not fit. Shared fields are read here, while each track kind
 * reads its own clip fields. Error text grows from the inside out: a helper reports "/start:
 * missing", readTrack puts "/clips/0" before it, and parse adds "/tracks/1" and the source name.
 */
#include "engine/timeline/TimelineAsset.h"

#include "engine/assets/JsonFile.h"
#include "engine/timeline/TimelineTrackKinds.h"

namespace engine {

namespace {

// Returns whether loading may go on, not whether the key was found. An absent optional key
// succeeds and leaves `out` at the caller's default.
bool readSeconds(const nlohmann::json& object, const char* key, float& out, bool required,
                 std::string& reason) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) reason = std::string("/") + key + ": missing";
        return !required;
    }
    if (!it->is_number() || it->get<double>() < 0) {
        reason = std::string("/") + key + ": expected seconds (a number of at least 0), found " +
                 JsonFile::describe(*it);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool readClipTiming(const nlohmann::json& clip, ClipTiming& timing, std::string& reason) {
    if (!readSeconds(clip, "start", timing.start, true, reason)) return false;
    if (!readSeconds(clip, "duration", timing.duration, true, reason)) return false;
    if (!readSeconds(clip, "easeIn", timing.easeIn, false, reason)) return false;
    if (!readSeconds(clip, "easeOut", timing.easeOut, false, reason)) return false;
    // Keeps the fade-in from running into the fade-out. A clip of 2 seconds with easeIn 1.5 and
    // easeOut 1 needs 2.5 and is rejected; a sum equal to the duration passes.
    if (timing.easeIn + timing.easeOut > timing.duration) {
        reason = "/easeIn: easing in and out together last longer than the clip";
        return false;
    }
    return true;
}

std::unique_ptr<TrackAsset> readTrack(const nlohmann::json& track, const TimelineTrackKinds& kinds,
                                      std::string& reason) {
    if (!track.is_object()) {
        // Starts with the colon because the fault is the track itself, so the caller's message
        // reads "/tracks/3: expected a track object".
        reason = ": expected a track object, found " + JsonFile::describe(track);
        return nullptr;
    }
    auto type = track.find("type");
    if (type == track.end() || !type->is_string()) {
        reason = "/type: expected a track type (" + kinds.knownNames() + ")";
        return nullptr;
    }
    // The kind has to be settled before the clips, because the created asset is what parses their
    // specific fields.
    auto asset = kinds.create(type->get<std::string>());
    if (!asset) {
        reason = "/type: unknown track type \"" + type->get<std::string>() +
                 "\" (known: " + kinds.knownNames() + ")";
        return nullptr;
    }
    // A name that is not a string is skipped without an error, and the track keeps its default
    // name.
    if (auto name = track.find("name"); name != track.end() && name->is_string()) asset->name = *name;
    if (auto binding = track.find("binding"); binding != track.end()) {
        // -1 is allowed as an explicit "unbound". There is no upper check because the bindings
        // belong to the director, which tests the range when it evaluates.
        if (!binding->is_number_integer() || binding->get<int>() < -1) {
            reason = "/binding: expected an index into the director's bindings, found " +
                     JsonFile::describe(*binding);
            return nullptr;
        }
        asset->binding = binding->get<int>();
    }
    auto clips = track.find("clips");
    // A track without clips is valid and stays empty.
    if (clips == track.end()) return asset;
    if (!clips->is_array()) {
        reason = "/clips: expected an array, found " + JsonFile::describe(*clips);
        return nullptr;
    }
    for (size_t i = 0; i < clips->size(); ++i) {
        const auto& clip = (*clips)[i];
        std::string prefix = "/clips/" + std::to_string(i);
        if (!clip.is_object()) {
            reason = prefix + ": expected a clip object, found " + JsonFile::describe(clip);
            return nullptr;
        }
        // Held in a local because the clip object exists only after readClip; it is copied over
        // once that succeeds.
        ClipTiming timing;
        std::string inner;
        if (!readClipTiming(clip, timing, inner)) {
            reason = prefix + inner;
            return nullptr;
        }
        auto read = asset->readClip(clip, inner);
        // Returning here drops the partly filled track, which the unique_ptr frees with the clips
        // read so far.
        if (!read) {
            reason = prefix + inner;
            return nullptr;
        }
        read->timing = timing;
        asset->clips.push_back(std::move(read));
    }
    return asset;
}

} // namespace

std::shared_ptr<TimelineAsset> TimelineAsset::loadFile(const std::filesystem::path& file,
                                                       const TimelineTrackKinds& kinds, std::string& error) {
    std::string text;
    if (!JsonFile::readText(file, text, error)) return nullptr;
    nlohmann::json root;
    if (!JsonFile::parse(text, root, error)) {
        // Only parse errors get the file name here; an error from readText is passed on as it
        // came.
        error = file.string() + ": " + error;
        return nullptr;
    }
    return parse(root, file.string(), kinds, error);
}

std::shared_ptr<TimelineAsset> TimelineAsset::parse(const nlohmann::json& root, const std::string& where,
                                                    const TimelineTrackKinds& kinds, std::string& error) {
    // Returns a null pointer constant, so a caller can report and leave in one statement.
    auto fail = [&](const std::string& reason) {
        error = where + ": " + reason;
        return nullptr;
    };
    if (!root.is_object()) return fail("expected a timeline object, found " + JsonFile::describe(root));
    auto asset = std::make_shared<TimelineAsset>();
    std::string reason;
    if (!readSeconds(root, "duration", asset->duration, true, reason)) return fail(reason);
    if (auto wrap = root.find("wrap"); wrap != root.end()) {
        // Comparing a JSON value that is not a string with a string gives false, so a number ends
        // up in the error branch too.
        if (*wrap == "Hold")
            asset->wrap = TimelineWrap::Hold;
        else if (*wrap == "None")
            asset->wrap = TimelineWrap::None;
        else
            return fail("/wrap: expected \"Hold\" or \"None\", found " + JsonFile::describe(*wrap));
    }
    auto tracks = root.find("tracks");
    if (tracks == root.end()) return asset;
    if (!tracks->is_array()) return fail("/tracks: expected an array, found " + JsonFile::describe(*tracks));
    for (size_t i = 0; i < tracks->size(); ++i) {
        auto track = readTrack((*tracks)[i], kinds, reason);
        if (!track) return fail("/tracks/" + std::to_string(i) + reason);
        asset->tracks.push_back(std::move(track));
    }
    return asset;
}

} // namespace engine
