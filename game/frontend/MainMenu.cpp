#include "game/frontend/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/levels/SceneLoading.h"
#include "game/toolkit/ButtonSound.h"

namespace game {

void MainMenu::registerType(engine::TypeRegistry& registry) {
    registry.add<MainMenu>("MainMenu")
        .field("Rate", &MainMenu::Rate)
        .field("More", &MainMenu::More)
        .field("Policy", &MainMenu::Policy)
        .field("LoadingSlider", &MainMenu::LoadingSlider)
        .field("LoadingText", &MainMenu::LoadingText)
        .field("Loading", &MainMenu::Loading)
        .field("ButtonSound", &MainMenu::ButtonSound)
        .op<std::string>("SceneLoad", &MainMenu::SceneLoad)
        .op("RateUs", &MainMenu::RateUs)
        .op("MoreGames", &MainMenu::MoreGames)
        .op("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .op("Adds", &MainMenu::Adds)
        .op<std::string>("GoogleAnalytic", &MainMenu::GoogleAnalytic)
        .op("PressButton", &MainMenu::PressButton);
}

void MainMenu::start() {
    GoogleAnalytic("MainMenu");
}

void MainMenu::SceneLoad(std::string scene) {
    // The menu's form of the shared loading routine: the time scale is left
    // alone and the routine switches the loading screen on itself.
    if (Loading) Loading->setActive(true);
    startRoutine(SceneLoading::Run(this, std::move(scene), LoadingSlider, LoadingText, Loading, &operation));
}

void MainMenu::RateUs() {
    Util::Store().setInt(Keys::RateUs, 1);
    engine().get<engine::Device>().openAddress(Rate);
}

void MainMenu::MoreGames() {
    engine().get<engine::Device>().openAddress(More);
}

void MainMenu::PrivacyPolicy() {
    engine().get<engine::Device>().openAddress(Policy);
}

void MainMenu::Adds() {
    try {
        AddsCalling::Show_Ads();
    } catch (...) {
        log().info("Ads Error");
    }
}

void MainMenu::GoogleAnalytic(std::string Msg) {
    try {
        log().info(Msg);
    } catch (const std::exception&) {
        log().info("Analytic Error");
    }
}

void MainMenu::PressButton() {
    PlayButtonSound(*this, ButtonSound);
}

} // namespace game
