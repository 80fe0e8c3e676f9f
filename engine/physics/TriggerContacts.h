#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

class btDispatcher;

namespace engine {

class Collider;
class GameObject;
struct ColliderRec;

// Which trigger touches which collider, read after every physics step from
// Bullet's contact manifolds, and the callbacks that follow from the changes:
// exits, then enters, then stays, each to every component on both objects.
// Callbacks may disable or destroy colliders and objects, this one included.
class TriggerContacts {
public:
    TriggerContacts();

    // Finds the touching pairs of this step and reports what changed.
    void update(btDispatcher& dispatcher);
    // Reports and forgets every contact of `c`, which is leaving the world.
    void exitAll(ColliderRec& c);

private:
    struct Contact {
        ColliderRec* a; // the trigger (the lower serial when both are)
        ColliderRec* b;
        uint64_t sa, sb;
        bool operator<(const Contact& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
        bool operator==(const Contact& o) const { return sa == o.sa && sb == o.sb; }
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
    };

    void find(btDispatcher& dispatcher);
    void diff();
    void deliver();
    bool stillTouching(const Collider& a, const Collider& b) const;
    // Every component on `o` hears of `other`; enters and stays stop as soon as a
    // callback has separated the pair (its exit has been reported then).
    void sendTo(GameObject& o, EventKind kind, Collider& self, Collider& other);
    void send(EventKind kind, Collider& a, Collider& b);

    std::vector<Contact> contacts, next; // sorted
    std::vector<Event> events;
};

} // namespace engine
