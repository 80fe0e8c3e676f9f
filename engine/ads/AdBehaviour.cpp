/*
 * Maps an ad format to a lower-case label, such as "rewarded video" for Rewarded.
 */
#include "engine/ads/AdBehaviour.h"

namespace engine {

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded video";
    case AdFormat::RewardedInterstitial:
        return "rewarded interstitial";
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Video:
        return "video";
    }
    // Reached only by a value outside the enum, because the switch covers all its names.
    return "ad";
}

} // namespace engine
