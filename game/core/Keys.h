#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Every key the game keeps in the key-value store. Each holds a 32-bit
// integer; a missing key reads as 0.
struct Keys {
    static constexpr std::string_view Cash = "Cash";
    static constexpr std::string_view Activity = "Activity";
    static constexpr std::string_view UnlockedLevels = "UnlockedLevels";
    static constexpr std::string_view LevelStatusPrefix = "LevelStatus";
    static constexpr std::string_view CurrentActiveLevel = "CurrentActiveLevel";
    static constexpr std::string_view CurrentPlayer = "CurrentPlayer";
    static constexpr std::string_view hairIndex = "hairIndex";
    static constexpr std::string_view RateUs = "RateUs";
    static constexpr std::string_view AmazonAds = "AmazonAds";
    static constexpr std::string_view Show_Ads = "Show_Ads";
    static constexpr std::string_view POP = "POP";
    static constexpr std::string_view banner = "banner";
    static constexpr std::string_view IronSource = "IronSource";
    static constexpr std::string_view AppLovin = "AppLovin";
    static constexpr std::string_view PAK = "PAK";
    // The player's settings: volumes and the camera's sensitivity in percent, sound
    // and the on-screen touch controls 1 on and 0 off; missing until first changed.
    static constexpr std::string_view MusicVolume = "MusicVolume";
    static constexpr std::string_view SoundVolume = "SoundVolume";
    static constexpr std::string_view SoundOn = "SoundOn";
    static constexpr std::string_view CameraSensitivity = "CameraSensitivity";
    static constexpr std::string_view TouchControls = "TouchControls";
    // The levels finished when the rating prompt last asked.
    static constexpr std::string_view RatingAskedAt = "RatingAskedAt";

    // "LevelStatus" followed by the level index in decimal digits: 1 when the
    // level is unlocked.
    static std::string LevelStatus(int32_t index) {
        return std::string(LevelStatusPrefix) + std::to_string(index);
    }
};

} // namespace game
