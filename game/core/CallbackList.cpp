#include "game/core/CallbackList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <bit>
#include <exception>
#include <functional>
#include <string>

namespace game {

CallbackList::Data& CallbackList::writable() {
    if (!data_)
        data_ = std::make_shared<Data>();
    else if (data_.use_count() > 1)
        // A pass holds the current data: leave it as it is for that pass.
        data_ = std::make_shared<Data>(*data_);
    return *data_;
}

size_t CallbackList::home(const Data& d, const engine::Component* target, void (*call)(engine::Component*)) {
    size_t h = std::hash<const void*>{}(target)*0x9E3779B97F4A7C15ull ^
               std::hash<const void*>{}(reinterpret_cast<const void*>(call));
    h ^= h >> 29;
    return h & (d.index.size() - 1);
}

CallbackList::Slot* CallbackList::find(Data& d, const Entry& entry) {
    if (d.index.empty()) return nullptr;
    size_t mask = d.index.size() - 1;
    for (size_t i = home(d, entry.target, entry.call);; i = (i + 1) & mask) {
        Slot& s = d.index[i];
        if (!s.target) return nullptr;
        if (s.target == entry.target && s.call == entry.call) return &s;
    }
}

// Linear-probing deletion that keeps every other key reachable from its home.
void CallbackList::eraseSlot(Data& d, Slot* slot) {
    size_t mask = d.index.size() - 1;
    size_t hole = static_cast<size_t>(slot - d.index.data());
    for (size_t i = (hole + 1) & mask; d.index[i].target; i = (i + 1) & mask) {
        size_t want = home(d, d.index[i].target, d.index[i].call);
        // Move the entry back into the hole unless its home lies in (hole, i].
        bool between = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
        if (!between) {
            d.index[hole] = d.index[i];
            hole = i;
        }
    }
    d.index[hole] = Slot{};
}

void CallbackList::rebuild(Data& d, bool dropGone) {
    std::vector<Entry> kept;
    kept.reserve(d.live);
    for (auto& e : d.entries)
        if (e.call && !(dropGone && !e.life->alive)) kept.push_back(std::move(e));
    d.entries = std::move(kept);
    d.live = d.entries.size();
    // Room for one more entry at most half full, so add() never probes a full table.
    d.index.assign(std::bit_ceil(std::max<size_t>(16, (d.live + 1) * 2)), Slot{});
    size_t mask = d.index.size() - 1;
    for (size_t p = 0; p < d.entries.size(); ++p) {
        Entry& e = d.entries[p];
        size_t i = home(d, e.target, e.call);
        while (d.index[i].target && !(d.index[i].target == e.target && d.index[i].call == e.call))
            i = (i + 1) & mask;
        Slot& s = d.index[i];
        e.previousEqual = s.target ? s.last : none;
        s = {e.target, e.call, static_cast<uint32_t>(p)};
    }
}

void CallbackList::add(Entry entry) {
    Data& d = writable();
    if ((d.live + 1) * 2 > d.index.size()) rebuild(d, false);
    auto position = static_cast<uint32_t>(d.entries.size());
    size_t mask = d.index.size() - 1;
    size_t i = home(d, entry.target, entry.call);
    while (d.index[i].target && !(d.index[i].target == entry.target && d.index[i].call == entry.call))
        i = (i + 1) & mask;
    Slot& s = d.index[i];
    entry.previousEqual = s.target ? s.last : none;
    s = {entry.target, entry.call, position};
    d.entries.push_back(std::move(entry));
    ++d.live;
}

void CallbackList::remove(const Entry& entry) {
    if (!data_ || !find(*data_, entry)) return;
    Data& d = writable();
    Slot* slot = find(d, entry);
    Entry& last = d.entries[slot->last];
    if (last.previousEqual == none)
        eraseSlot(d, slot);
    else
        slot->last = last.previousEqual;
    last.call = nullptr;
    last.life.reset();
    --d.live;
    finishChange();
}

void CallbackList::finishChange() {
    Data& d = *data_;
    if (d.live == 0)
        data_.reset();
    else if (d.entries.size() > 2 * d.live + 16)
        rebuild(d, false);
}

void CallbackList::run(engine::Log& log, const char* what) {
    if (!data_) return;
    // Holding the data for the pass is what makes changes during it go to a copy.
    std::shared_ptr<const Data> pass = data_;
    const Entry* it = pass->entries.data();
    const Entry* end = it + pass->entries.size();
    bool sawGone = false;
    try {
        for (; it != end; ++it) {
            if (!it->call) continue;
            if (!it->life->alive) {
                sawGone = true;
                continue;
            }
            it->call(it->target);
        }
    } catch (const std::exception& e) {
        report(log, what, *it, e.what());
    } catch (...) {
        report(log, what, *it, "unknown failure");
    }
    pass.reset();
    // A component destroyed without leaving the list is dropped, not called.
    if (sawGone && data_) {
        rebuild(writable(), true);
        if (data_->live == 0) data_.reset();
    }
}

void CallbackList::report(engine::Log& log, const char* what, const Entry& entry, const char* reason) {
    if (!entry.life->alive) {
        log.error(std::string(what) + " of a destroyed component failed: " + reason);
        return;
    }
    engine::GameObject& object = entry.target->gameObject();
    log.error(std::string(what) + " of " + std::string(entry.target->typeName()) + " on " + object.path() +
                  " failed: " + reason,
              &object);
}

} // namespace game
