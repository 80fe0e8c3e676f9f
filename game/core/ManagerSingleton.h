#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

// The live instance of a manager class: the stored one while it is alive,
// otherwise the first active component of exactly that class in the loaded
// scenes (which may be none). A destroyed manager from an earlier scene is
// replaced on the next access.
template <class T> class ManagerSingleton {
public:
    static T* Instance() {
        if (T* live = _Instance.get()) return live;
        engine::Engine* e = engine::Engine::currentOrNull();
        T* found = e ? e->world().template findFirstExact<T>() : nullptr;
        _Instance = engine::Ref<T>(found);
        return found;
    }
    // Creation rule: store this manager when no live one is stored.
    static void claim(T* self) {
        if (!_Instance.get()) _Instance = engine::Ref<T>(self);
    }
    static bool isLive() { return _Instance.get() != nullptr; }

    static inline engine::Ref<T> _Instance;
};

} // namespace game
