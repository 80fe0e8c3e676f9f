/*
 * Carries out the main menu's actions, which are registered by name as operations. The three link
 * actions share openLink, which shows a first message at once and leaves WatchOpener to replace it
 * if the browser turns out to have failed. Scene loading and that watch run as routines, spread
 * over frames, so the menu keeps running meanwhile.
 */
#include "game/frontend/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/AnalyticsLog.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/levels/SceneLoading.h"
#include "game/toolkit/ButtonSound.h"
#include "game/toolkit/Toast.h"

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
        .field("LinkToast", &MainMenu::LinkToast)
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
    // The routine outlives this call, so it is given the address of a member and not of a local
    // variable.
    startRoutine(SceneLoading::Run(this, std::move(scene), LoadingSlider, LoadingText, Loading, &operation));
}

void MainMenu::RateUs() {
    // Records that the player chose to rate, whether or not the page then opens.
    Util::Store().setInt(Keys::RateUs, 1);
    openLink(Rate, "the rating page");
}

void MainMenu::MoreGames() {
    openLink(More, "more games");
}

void MainMenu::PrivacyPolicy() {
    openLink(Policy, "the privacy policy");
}

void MainMenu::openLink(const std::string& address, const char* page) {
    engine::Device& device = engine().get<engine::Device>();
    // Taken before the opening, so that a failure counted at any time after it shows: 2 before and
    // 3 later means one failed.
    size_t failuresBefore = device.failedOpens();
    bool opened = device.openAddress(address, page);
    Toast* toast = LinkToast.get();
    // Without a toast there is no message to correct, so the opener is not watched either.
    if (!toast) return;
    // A refusal has two messages: an address that could be opened points to a missing browser, any
    // other gets the plain one.
    if (opened) {
        toast->Show(std::string("Opening ") + page + " in your browser...");
        // The opener runs detached; when it ends reporting that nothing could show the
        // address, the message says so.
        startRoutine(WatchOpener(failuresBefore, page));
    } else if (engine::Device::isOpenableAddress(address))
        toast->Show(std::string("Could not open ") + page + ": no web browser is available");
    else
        toast->Show(std::string("Could not open ") + page);
}

// The page name is taken by value because the routine goes on after openLink has returned.
engine::Routine MainMenu::WatchOpener(size_t failuresBefore, std::string page) {
    engine::Device& device = engine().get<engine::Device>();
    // Waits at most 600 frames, about ten seconds at 60 frames a second, so an opener that never
    // ends cannot keep the routine alive.
    for (int frame = 0; frame < 600 && device.runningOpeners() > 0; ++frame)
        co_await engine::NextFrame();
    // The toast is looked up again because it may have been destroyed during the wait.
    if (device.failedOpens() > failuresBefore)
        if (Toast* toast = LinkToast.get())
            toast->Show("Could not open " + page + ": no web browser is available");
}

void MainMenu::Adds() {
    // Catches everything, since a failing ad request may throw a value that is no std::exception,
    // and a missing ad must not disturb the menu.
    try {
        AddsCalling::Show_Ads();
    } catch (...) {
        log().info("Ads Error");
    }
}

void MainMenu::GoogleAnalytic(std::string Msg) {
    logAnalytic(log(), Msg);
}

void MainMenu::PressButton() {
    PlayButtonSound(*this, ButtonSound);
}

} // namespace game
