#pragma once

#include "engine/core/Component.h"
#include "game/core/GameManager.h"
#include "game/core/ManagerSingleton.h"

namespace game {

// How a manager whose InitFromGameManager is cleared initialises itself.
enum class SelfInit {
    AtStart, // calls its Init from its own start
    Never,   // is initialised only through the game manager's list
};

// Base of every manager other than the game manager: the live instance of its
// class, created with the scene, and initialised by its Init either from the
// game manager's initialisation list (InitFromGameManager, the default) or by
// itself at its start.
template <class Self, SelfInit WithoutGameManager = SelfInit::AtStart, class Base = engine::Component>
class Manager : public Base, public ManagerSingleton<Self> {
public:
    bool InitFromGameManager = true;

    void awake() override {
        ManagerSingleton<Self>::claim(self());
        GameManager::EnlistInit<&Self::Init>(self());
    }
    void start() override {
        if constexpr (WithoutGameManager == SelfInit::AtStart)
            if (!InitFromGameManager) self()->Init();
    }

private:
    Self* self() { return static_cast<Self*>(this); }
};

} // namespace game
