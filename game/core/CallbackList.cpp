#include "game/core/CallbackList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace game {

std::vector<CallbackList::Entry>& CallbackList::writable() {
    if (!entries_)
        entries_ = std::make_shared<std::vector<Entry>>();
    else if (entries_.use_count() > 1)
        // A pass holds the current vector: leave it as it is for that pass.
        entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    return *entries_;
}

void CallbackList::add(Entry entry) {
    writable().push_back(std::move(entry));
}

void CallbackList::remove(const Entry& entry) {
    if (!entries_) return;
    const auto& current = *entries_;
    auto found =
        std::find_if(current.rbegin(), current.rend(), [&](const Entry& e) { return e.sameAs(entry); });
    if (found == current.rend()) return;
    auto index = static_cast<size_t>(std::distance(found, current.rend()) - 1);
    auto& list = writable();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (list.empty()) entries_.reset();
}

void CallbackList::removeGone() {
    if (!entries_) return;
    auto& list = writable();
    std::erase_if(list, [](const Entry& e) { return !e.life->alive; });
    if (list.empty()) entries_.reset();
}

void CallbackList::run(engine::Log& log, const char* what) {
    if (!entries_) return;
    // Holding the vector for the pass is what makes changes during it go to a copy.
    std::shared_ptr<const std::vector<Entry>> pass = entries_;
    const Entry* it = pass->data();
    const Entry* end = it + pass->size();
    bool sawGone = false;
    try {
        for (; it != end; ++it) {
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
    if (sawGone) removeGone();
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
