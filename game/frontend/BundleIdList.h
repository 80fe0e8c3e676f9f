/*
 * Holds two lists of app identifiers and two mutexes, reached through one static reference that
 * awake fills in.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <mutex>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// The more-apps page's holder of app identifiers.
class BundleIdList : public engine::Component {
public:
    static inline engine::Ref<BundleIdList> instance;

    std::mutex locker;
    std::mutex moreAppLocker;
    std::vector<std::string> urls;
    std::vector<std::string> onlyOnDisplay;

    // The instance that wakes last replaces the stored one, even if that one is still alive.
    void awake() override { instance = this; }

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
