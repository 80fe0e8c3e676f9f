#pragma once

namespace engine {

class Component;

// Told when a component it watches is destroyed, before its memory is freed.
// A list that holds plain pointers to components drops them here, so it never
// needs a separate liveness record to check before each use.
class ComponentWatcher {
public:
    // `component` is being destroyed: its own destructors have run, only its
    // address may be used.
    virtual void componentDestroyed(Component& component) = 0;

protected:
    ~ComponentWatcher() = default;
};

} // namespace engine
