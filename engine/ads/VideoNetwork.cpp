/*
 * Serves video ads with no load step: readiness is read from the behaviour at each call, and
 * show() plays on the shared AdStage, turning its outcome into a ShowResult.
 */
#include "engine/ads/VideoNetwork.h"

#include "engine/ads/AdNetworks.h"

namespace engine {

void VideoNetwork::initialize(const std::string& gameId, bool) {
    gameId_ = gameId;
    initialised_ = true;
}

bool VideoNetwork::isReady(const std::string&) const {
    // Every placement, the default one (no name) included, is served from
    // the network's one "video" behaviour.
    return initialised_ && networks_.behaviour("video", AdFormat::Video).ready;
}

void VideoNetwork::show(const std::string& placement, std::function<void(ShowResult)> result) {
    // Failed is reported before show() returns; otherwise the result waits for the stage's
    // outcome, so the handler is captured by value.
    if (!isReady(placement) || networks_.behaviour("video", AdFormat::Video).showFails) {
        if (result) result(ShowResult::Failed);
        return;
    }
    networks_.stage().showFullScreen(
        networks_.displayName("video"), adFormatName(AdFormat::Video), AdStage::Kind::Video,
        [result](AdStage::Outcome outcome) {
            if (result)
                result(outcome == AdStage::Outcome::Completed ? ShowResult::Finished : ShowResult::Skipped);
        });
}

} // namespace engine
