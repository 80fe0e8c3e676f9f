#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
class TypeRegistry;

// One running instance of the runtime: the log, the random source, the world
// and the platform facilities (store, input, audio, ...). Facilities are held
// by type so each lives in its own folder; they are destroyed in reverse order
// of creation. The engine the game runs in is reachable through current(),
// which is what static accessors and static helper classes use.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The most recently constructed engine still alive.
    static Engine& current();
    static Engine* currentOrNull();

    Log& log() { return log_; }
    Random& random() { return random_; }
    World& world() { return *world_; }
    TypeRegistry& types() { return *types_; }

    // How deeply event lists are nested in each other right now; lists wired
    // into a loop are cut off at a limit instead of overflowing the stack.
    int& eventDepth() { return eventDepth_; }

    // The facility of type T; made on first use as T(Engine&) when none was set.
    template <class T> T& get() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return *static_cast<T*>(it->second.ptr);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        set<T>(std::move(owned));
        return ref;
    }
    template <class T> T* find() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.ptr);
    }
    // Installs (or replaces) the facility of type T.
    template <class T> T& set(std::unique_ptr<T> service) {
        T& ref = *service;
        auto holder = std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
        auto it = services_.find(typeid(T));
        if (it != services_.end()) {
            for (auto& h : order_)
                if (h == it->second.holder) h = holder;
            it->second = {&ref, holder};
        } else {
            services_[typeid(T)] = {&ref, holder};
            order_.push_back(holder);
        }
        return ref;
    }

private:
    struct Service {
        void* ptr;
        std::shared_ptr<void> holder;
    };
    Log log_;
    Random random_;
    std::unique_ptr<TypeRegistry> types_;
    std::unordered_map<std::type_index, Service> services_;
    std::vector<std::shared_ptr<void>> order_;
    std::unique_ptr<World> world_;
    Engine* previous_ = nullptr;
    int eventDepth_ = 0;
};

} // namespace engine
