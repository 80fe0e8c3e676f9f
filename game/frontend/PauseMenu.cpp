/*
 * Drives the pause menu as two states held in open_. Open takes a named hold on the engine's
 * GamePause and swaps the on-screen button for the panel; the private release gives the hold back,
 * and Resume, the two buttons that leave the level and onDestroy all go through it. update feeds
 * both changes: it resumes once the panel has gone inactive, and opens on the frame after a back
 * key release.
 */
#include "game/frontend/PauseMenu.h"

#include "engine/ads/AdStage.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/GamePause.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/levels/UIManager.h"

namespace game {

namespace {
// hold and release are both given this text, so the pair must keep sharing the one constant.
constexpr const char* Reason = "pause menu";
}

void PauseMenu::registerType(engine::TypeRegistry& r) {
    r.add<PauseMenu>("PauseMenu")
        .field("Panel", &PauseMenu::Panel)
        .field("SettingsPanel", &PauseMenu::SettingsPanel)
        .field("PauseButton", &PauseMenu::PauseButton)
        .op("Open", &PauseMenu::Open)
        .op("Resume", &PauseMenu::Resume)
        .op("RestartLevel", &PauseMenu::RestartLevel)
        .op("MainMenu", &PauseMenu::MainMenu)
        .op<bool>("ShowSettings", &PauseMenu::ShowSettings);
}

void PauseMenu::start() {
    // Hides both panels whatever state the scene saved them in, to match open_ starting false.
    if (Panel) Panel->setActive(false);
    if (SettingsPanel) SettingsPanel->setActive(false);
}

void PauseMenu::update() {
    engine::Input& input = engine().get<engine::Input>();
    if (open_) {
        // Closed by the back key through the panel's own GoAwayAtEscapeKey.
        if (Panel && !Panel->activeSelf()) Resume();
        return;
    }
    if (openNextFrame_) {
        openNextFrame_ = false;
        Open();
        return;
    }
    bool back = input.keyUp("escape") || input.keyUp("ac back");
    // A full-screen ad takes the back key for itself; a scene being loaded cannot be paused.
    bool ad = engine().get<engine::AdStage>().fullScreenShowing();
    // A scene with no UIManager, or one whose Loading is unset, counts as not loading, so the back
    // key still works there.
    UIManager* ui = UIManager::Instance();
    bool loading = ui && ui->Loading && ui->Loading->activeSelf();
    if (back && !ad && !loading) openNextFrame_ = true;
}

void PauseMenu::Open() {
    // A second call while open stops here, so each opening takes exactly one hold for release to
    // give back.
    if (open_) return;
    open_ = true;
    engine().get<engine::GamePause>().hold(Reason);
    if (Panel) Panel->setActive(true);
    if (SettingsPanel) SettingsPanel->setActive(false);
    if (PauseButton) PauseButton->setActive(false);
    log().info("Paused");
}

void PauseMenu::release() {
    if (!open_) return;
    // Cleared before the hold is given back, so the onDestroy that follows a restart or a return
    // to the main menu finds nothing left to release.
    open_ = false;
    engine().get<engine::GamePause>().release(Reason);
}

void PauseMenu::Resume() {
    // Tested here as well as in release, so a stray call neither shows the pause button nor logs a
    // resume.
    if (!open_) return;
    release();
    if (Panel) Panel->setActive(false);
    if (PauseButton) PauseButton->setActive(true);
    log().info("Resumed");
}

void PauseMenu::RestartLevel() {
    release();
    if (UIManager* ui = UIManager::Instance())
        ui->Restart();
    else
        log().error("PauseMenu: no UIManager in the scene to restart the level", &gameObject());
}

void PauseMenu::MainMenu() {
    release();
    if (UIManager* ui = UIManager::Instance())
        ui->LoadScene("MainMenu");
    else
        log().error("PauseMenu: no UIManager in the scene to load the main menu", &gameObject());
}

void PauseMenu::ShowSettings(bool show) {
    if (SettingsPanel) SettingsPanel->setActive(show);
}

void PauseMenu::onDestroy() {
    // Leaving the scene with the menu open must not leave the next scene paused.
    release();
}

} // namespace game
