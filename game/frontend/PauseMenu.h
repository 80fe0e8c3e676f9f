#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class TypeRegistry;
} // namespace engine

namespace game {

// The in-level pause menu. The back keys (escape, the phone's back button) and the
// on-screen pause button open it; while it is open the game is paused under it
// (no game time, idle input, sounds ducked) and whatever had the focus (a dialogue,
// a cutscene) keeps it, so closing the menu gives everything back as it was. The
// panel closes itself on the back key (its GoAwayAtEscapeKey); this component sees
// it gone and resumes.
class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> SettingsPanel;
    engine::Ref<engine::GameObject> PauseButton;

    void Open();
    void Resume();
    void RestartLevel();
    void MainMenu();
    void ShowSettings(bool show);

    bool isOpen() const { return open_; }

    void start() override;
    void update() override;
    void onDestroy() override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void release();
    bool open_ = false;
    // The back key opens the menu on its release, a frame late, so the same
    // release does not also reach the panel's GoAwayAtEscapeKey and close it again.
    bool openNextFrame_ = false;
};

} // namespace game
