#include "engine/core/Engine.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : types_(std::make_unique<TypeRegistry>()) {
    previous_ = g_current;
    g_current = this;
    world_ = std::make_unique<World>(*this);
}

Engine::~Engine() {
    // Objects go first, while the world and every facility can still be reached
    // from their destroy callbacks.
    world_->shutdown();
    world_.reset();
    services_.clear();
    while (!order_.empty())
        order_.pop_back();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "fatal: no engine is running\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

} // namespace engine
