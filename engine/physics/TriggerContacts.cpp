#include "engine/physics/TriggerContacts.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsRecords.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine {

TriggerContacts::TriggerContacts() {
    contacts.reserve(256);
    next.reserve(256);
    events.reserve(256);
}

void TriggerContacts::update(btDispatcher& dispatcher) {
    find(dispatcher);
    diff();
    deliver();
}

void TriggerContacts::find(btDispatcher& dispatcher) {
    next.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!((o0->getUserIndex() | o1->getUserIndex()) & KindTrigger)) continue;
        // A pair that has moved apart can keep its manifold, with the old points,
        // for a while before the broadphase lets it go (a body moved by hand out of
        // a volume, in a world of many colliders): what no longer overlaps does not touch.
        btVector3 min0, max0, min1, max1;
        o0->getCollisionShape()->getAabb(o0->getWorldTransform(), min0, max0);
        o1->getCollisionShape()->getAabb(o1->getWorldTransform(), min1, max1);
        if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) continue;
        const btManifoldPoint* touching = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0) {
                touching = &m->getContactPoint(k);
                break;
            }
        if (!touching) continue;
        ColliderRec* c0 = colliderOf(o0, touching->m_index0);
        ColliderRec* c1 = colliderOf(o1, touching->m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (!c0->trigger || (c1->trigger && c1->serial < c0->serial)) std::swap(c0, c1);
        next.push_back({c0, c1, c0->serial, c1->serial});
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
}

void TriggerContacts::diff() {
    events.clear();
    // Exits first, so an object moving from one volume into the next leaves before it enters.
    auto o = contacts.begin(), n = next.begin();
    while (o != contacts.end() || n != next.end()) {
        if (n == next.end() || (o != contacts.end() && *o < *n)) {
            events.push_back({EventKind::Exit, o->a->collider, o->b->collider});
            ++o;
        } else if (o == contacts.end() || *n < *o) {
            ++n;
        } else {
            ++o, ++n;
        }
    }
    for (auto& c : next)
        if (!std::binary_search(contacts.begin(), contacts.end(), c))
            events.push_back({EventKind::Enter, c.a->collider, c.b->collider});
    for (auto& c : next)
        if (std::binary_search(contacts.begin(), contacts.end(), c))
            events.push_back({EventKind::Stay, c.a->collider, c.b->collider});
    contacts.swap(next);
}

bool TriggerContacts::stillTouching(const Collider& a, const Collider& b) const {
    auto* ra = static_cast<ColliderRec*>(a.record_);
    auto* rb = static_cast<ColliderRec*>(b.record_);
    if (!ra || !rb) return false;
    if (!ra->trigger || (rb->trigger && rb->serial < ra->serial)) std::swap(ra, rb);
    Contact key{ra, rb, ra->serial, rb->serial};
    return std::binary_search(contacts.begin(), contacts.end(), key);
}

void TriggerContacts::sendTo(GameObject& o, EventKind kind, Collider& self, Collider& other) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (g->destroyPending()) return; // an object on its way out hears nothing more
    World& w = o.world();
    // A callback may destroy the object or either collider on the spot.
    Ref<GameObject> alive(&o);
    Ref<Collider> selfAlive(&self), otherAlive(&other);
    size_t n = o.components().size();
    for (size_t i = 0; i < n; ++i) {
        if (!alive || !selfAlive || !otherAlive || i >= o.components().size()) return;
        if (kind != EventKind::Exit && !stillTouching(self, other)) return;
        Component& c = *o.components()[i];
        switch (kind) {
        case EventKind::Enter:
            w.guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
            break;
        case EventKind::Stay:
            w.guarded(c, "onTriggerStay", [&] { c.onTriggerStay(other); });
            break;
        case EventKind::Exit:
            w.guarded(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
            break;
        }
    }
}

void TriggerContacts::send(EventKind kind, Collider& a, Collider& b) {
    // A callback may destroy either object; hold on to their handles.
    Ref<Collider> ra(&a), rb(&b);
    sendTo(a.gameObject(), kind, a, b);
    if (ra && rb) sendTo(b.gameObject(), kind, b, a);
}

void TriggerContacts::deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        Event& e = events[i];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // Enters and stays of a pair that a callback has since separated are dropped;
        // its exit was reported when it separated.
        if (e.kind != EventKind::Exit && !stillTouching(*a, *b)) continue;
        send(e.kind, *a, *b);
    }
    events.clear();
}

void TriggerContacts::exitAll(ColliderRec& c) {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> gone;
    auto keep = contacts.begin();
    for (auto it = contacts.begin(); it != contacts.end(); ++it) {
        if (it->a == &c || it->b == &c)
            gone.emplace_back(it->a->collider, it->b->collider);
        else
            *keep++ = *it;
    }
    contacts.erase(keep, contacts.end());
    for (auto& [a, b] : gone)
        if (a && b) send(EventKind::Exit, *a, *b);
}

} // namespace engine
