#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
class TypeRegistry;
} // namespace engine

namespace game {

class Toast;

// The main menu: the way into the game behind the loading screen, the rating,
// more-games and privacy links, and an interstitial request.
class MainMenu : public engine::Component {
public:
    std::string Rate = "https://play.example.org/store/apps/storygame";
    std::string More = "https://play.example.org/store/apps/developer";
    std::string Policy = "https://www.example.org/storygame/privacy";
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::GameObject> Loading;
    std::shared_ptr<engine::AudioClip> ButtonSound;
    // Tells the player whether a link opened; without one the log alone says so.
    engine::Ref<Toast> LinkToast;

    void start() override;

    void SceneLoad(std::string scene);
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();
    void Adds();
    void GoogleAnalytic(std::string Msg);
    void PressButton();

    static void registerType(engine::TypeRegistry& registry);

private:
    // Hands `address` to the device's browser and shows the outcome, naming
    // the page (for example "the rating page").
    void openLink(const std::string& address, const char* page);
    engine::Routine WatchOpener(size_t failuresBefore, std::string page);

    std::shared_ptr<engine::AsyncOperation> operation;
};

} // namespace game
