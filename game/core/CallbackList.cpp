/*
 * Runs callbacks in joining order while letting them change, clear or even destroy the list that
 * is calling them. Entries, the chains linking each target's entries and the hash index over
 * targets live in one shared Data block; a pass takes a second reference to it, and the raised use
 * count sends later edits to a copy. Adding an entry places a watch on its target, which removal
 * or clearing ends. Nothing here locks, so changes and passes belong on one thread.
 */
#include "game/core/CallbackList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <functional>
#include <string>

namespace game {

CallbackList::~CallbackList() {
    // Each nested run() still on the stack must return without touching the dead list.
    for (Pass* p = pass_; p; p = p->outer)
        p->ended = true;
    // With a pass set, clear() would put off its unwatching, and no later moment would come to do
    // it.
    pass_ = nullptr;
    clear();
}

CallbackList::Data& CallbackList::writable() {
    if (!data_)
        data_ = std::make_shared<Data>();
    else if (data_.use_count() > 1)
        // A pass holds the current data: leave it as it is for that pass.
        data_ = std::make_shared<Data>(*data_);
    return *data_;
}

size_t CallbackList::home(const Data& d, const engine::Component* target) {
    size_t h = std::hash<const void*>{}(target)*0x9E3779B97F4A7C15ull;
    // Folds high bits into the low ones, the only ones the mask keeps: a 16-slot index gives mask
    // 15.
    h ^= h >> 29;
    return h & (d.index.size() - 1);
}

CallbackList::Slot* CallbackList::find(Data& d, const engine::Component* target) {
    if (d.index.empty()) return nullptr;
    size_t mask = d.index.size() - 1;
    for (size_t i = home(d, target);; i = (i + 1) & mask) {
        Slot& s = d.index[i];
        if (!s.target) return nullptr;
        if (s.target == target) return &s;
    }
}

// Linear-probing deletion that keeps every other key reachable from its home.
void CallbackList::eraseSlot(Data& d, Slot* slot) {
    size_t mask = d.index.size() - 1;
    size_t hole = static_cast<size_t>(slot - d.index.data());
    for (size_t i = (hole + 1) & mask; d.index[i].target; i = (i + 1) & mask) {
        // With 16 slots, hole 14 and i 1, an entry with home 15 stays but one with home 14 moves;
        // left at 1, it would be lost to lookups, which stop at the empty slot 14.
        size_t want = home(d, d.index[i].target);
        // Move the entry back into the hole unless its home lies in (hole, i].
        bool between = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
        if (!between) {
            d.index[hole] = d.index[i];
            hole = i;
        }
    }
    d.index[hole] = Slot{};
}

void CallbackList::rebuild(Data& d) {
    std::vector<Entry> kept;
    kept.reserve(d.live);
    for (auto& e : d.entries)
        if (e.call) kept.push_back(e);
    d.entries = std::move(kept);
    d.live = d.entries.size();
    d.previous.assign(d.entries.size(), none);
    // Room for one more target at most half full, so add() never probes a full table.
    d.index.assign(std::bit_ceil(std::max<size_t>(16, (d.live + 1) * 2)), Slot{});
    size_t mask = d.index.size() - 1;
    for (size_t p = 0; p < d.entries.size(); ++p) {
        const engine::Component* target = d.entries[p].target;
        size_t i = home(d, target);
        while (d.index[i].target && d.index[i].target != target)
            i = (i + 1) & mask;
        Slot& s = d.index[i];
        d.previous[p] = s.target ? s.last : none;
        s = {target, static_cast<uint32_t>(p)};
    }
}

void CallbackList::add(Entry entry) {
    Data& d = writable();
    // Must come before the position is taken, as rebuilding shifts entries. A fresh list has index
    // size 0 and gets 16 slots; with 8 live entries, 18 exceeds 16 and the index grows to 32.
    if ((d.live + 1) * 2 > d.index.size()) rebuild(d);
    auto position = static_cast<uint32_t>(d.entries.size());
    size_t mask = d.index.size() - 1;
    size_t i = home(d, entry.target);
    while (d.index[i].target && d.index[i].target != entry.target)
        i = (i + 1) & mask;
    Slot& s = d.index[i];
    d.previous.push_back(s.target ? s.last : none);
    s = {entry.target, position};
    d.entries.push_back(entry);
    ++d.live;
    entry.target->watch(*this);
}

void CallbackList::remove(const Entry& entry) {
    if (!data_) return;
    // Find the last equal entry along the target's chain before copying anything.
    auto lastEqual = [&](Data& d, uint32_t& later) {
        Slot* slot = find(d, entry.target);
        later = none;
        uint32_t p = slot ? slot->last : none;
        while (p != none && d.entries[p].call != entry.call) {
            later = p;
            p = d.previous[p];
        }
        return std::make_pair(slot, p);
    };
    uint32_t later = none;
    if (lastEqual(*data_, later).second == none) return;
    Data& d = writable();
    // Looked up again because writable() may have swapped in a copy, leaving the first slot
    // pointer aimed at the old data.
    auto [slot, p] = lastEqual(d, later);
    // Unlinks p from its target's chain: in 9, 5, 2, removing 5 makes 9 point to 2, removing 9
    // makes 5 the slot's last, and a sole entry frees the slot.
    if (later != none)
        d.previous[later] = d.previous[p];
    else if (d.previous[p] != none)
        slot->last = d.previous[p];
    else
        eraseSlot(d, slot);
    d.entries[p].call = nullptr;
    --d.live;
    unwatchLater(entry.target);
    finishChange();
}

void CallbackList::dropTarget(Data& d, Slot* slot) {
    for (uint32_t p = slot->last; p != none; p = d.previous[p])
        if (d.entries[p].call) {
            d.entries[p].call = nullptr;
            --d.live;
        }
    eraseSlot(d, slot);
}

void CallbackList::componentDestroyed(engine::Component& component) {
    // Gone from every view at once, including the data of a pass under way:
    // that is the one change a pass does not wait for.
    for (Pass* p = pass_; p; p = p->outer)
        if (Slot* slot = find(*p->data, &component)) dropTarget(*p->data, slot);
    if (data_)
        if (Slot* slot = find(*data_, &component)) dropTarget(*data_, slot);
    // A postponed unwatch would otherwise reach the destroyed component when the pass ends.
    unwatchAfterPass_.erase(std::remove(unwatchAfterPass_.begin(), unwatchAfterPass_.end(), &component),
                            unwatchAfterPass_.end());
    if (data_ && data_->live == 0)
        data_.reset();
    else if (data_ && data_.use_count() == 1)
        finishChange();
}

void CallbackList::clear() {
    // A pass under way keeps its own reference and still calls these entries, so their targets
    // stay watched until it ends.
    if (data_)
        for (const Entry& e : data_->entries)
            if (e.call) unwatchLater(e.target);
    data_.reset();
    if (!pass_) {
        for (engine::Component* target : unwatchAfterPass_)
            target->unwatch(*this);
        unwatchAfterPass_.clear();
    }
}

void CallbackList::unwatchLater(engine::Component* target) {
    if (pass_)
        unwatchAfterPass_.push_back(target);
    else
        target->unwatch(*this);
}

void CallbackList::finishChange() {
    Data& d = *data_;
    // The slack of 16 spares short lists constant rebuilding: 10 live entries allow 36 stored
    // ones, and the 37th triggers it.
    if (d.live == 0)
        data_.reset();
    else if (d.entries.size() > 2 * d.live + 16)
        rebuild(d);
}

void CallbackList::run(engine::Log& log, const char* what) {
    if (!data_) return;
    // Holding the data for the pass is what makes changes during it go to a copy.
    Pass pass{data_, pass_};
    pass_ = &pass;
    // These raw pointers stay valid because the data a pass holds only has entries turned into
    // holes, never moved.
    const Entry* it = pass.data->entries.data();
    const Entry* end = it + pass.data->entries.size();
    try {
        for (; it != end; ++it) {
            if (!it->call) continue;
            it->call(it->target);
            if (pass.ended) return; // the list is gone: nothing of it may be touched
        }
    } catch (const std::exception& e) {
        if (pass.ended) return;
        report(log, what, *it, e.what());
    } catch (...) {
        if (pass.ended) return;
        report(log, what, *it, "unknown failure");
    }
    pass_ = pass.outer;
    if (!pass_ && !unwatchAfterPass_.empty()) {
        for (engine::Component* target : unwatchAfterPass_)
            target->unwatch(*this);
        unwatchAfterPass_.clear();
    }
}

void CallbackList::report(engine::Log& log, const char* what, const Entry& entry, const char* reason) {
    // A null call here means the target was destroyed during its own call, so it must not be
    // dereferenced.
    if (!entry.call) {
        log.error(std::string(what) + " of a destroyed component failed: " + reason);
        return;
    }
    engine::GameObject& object = entry.target->gameObject();
    log.error(std::string(what) + " of " + std::string(entry.target->typeName()) + " on " + object.path() +
                  " failed: " + reason,
              &object);
}

} // namespace game
