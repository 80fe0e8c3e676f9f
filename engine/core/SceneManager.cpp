#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

SceneManager::~SceneManager() = default;

void SceneManager::cancelPending() {
    for (auto& op : pending_) {
        if (op->state_ == AsyncOperation::State::Built) world_.discardDetached(op->built_);
        op->built_.clear();
        op->state_ = AsyncOperation::State::Finished;
        op->failed_ = true;
        op->error_ = "the load was cancelled";
    }
    pending_.clear();
}

int SceneManager::addScene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

void SceneManager::clearScenes() {
    scenes_.clear();
}

int SceneManager::indexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (equalsIgnoreCase(scenes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::nameOf(int buildIndex) const {
    return buildIndex >= 0 && static_cast<size_t>(buildIndex) < scenes_.size()
               ? scenes_[static_cast<size_t>(buildIndex)].name
               : std::string();
}

bool SceneManager::build(int index, std::vector<GameObject*>& roots, std::string& error) {
    auto& entry = scenes_[static_cast<size_t>(index)];
    if (!entry.builder) {
        error = "scene \"" + entry.name + "\" has nothing to build";
        return false;
    }
    bool ok = false;
    try {
        ok = entry.builder(world_, roots, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        world_.discardDetached(roots);
        roots.clear();
        if (error.empty()) error = "scene \"" + entry.name + "\" could not be built";
    }
    return ok;
}

void SceneManager::activate(int index, const std::vector<GameObject*>& roots) {
    world_.clearScene();
    active_ = {scenes_[static_cast<size_t>(index)].name, index};
    world_.addLoaded(roots);
}

bool SceneManager::loadScene(std::string_view name, std::string* error) {
    int index = indexOf(name);
    if (index < 0) {
        std::string e = "no scene named \"" + std::string(name) + "\" in the build list";
        world_.engine().log().error(e);
        if (error) *error = e;
        return false;
    }
    return loadScene(index, error);
}

bool SceneManager::loadScene(int buildIndex, std::string* error) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
        std::string e = "no scene with build index " + std::to_string(buildIndex);
        world_.engine().log().error(e);
        if (error) *error = e;
        return false;
    }
    std::vector<GameObject*> roots;
    std::string e;
    if (!build(buildIndex, roots, e)) {
        world_.engine().log().error("loading scene failed: " + e);
        if (error) *error = e;
        return false;
    }
    activate(buildIndex, roots);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = std::string(name);
    op->index_ = indexOf(name);
    if (op->index_ < 0) {
        op->failed_ = true;
        op->error_ = "no scene named \"" + std::string(name) + "\" in the build list";
        world_.engine().log().error(op->error_);
        // The load never completes, as a load of a missing scene would not.
        return op;
    }
    pending_.push_back(op);
    return op;
}

void SceneManager::advance() {
    if (pending_.empty()) return;
    // One load at a time, in request order; a later request waits.
    auto op = pending_.front();
    if (op->state_ == AsyncOperation::State::Requested) {
        std::string e;
        if (!build(op->index_, op->built_, e)) {
            op->failed_ = true;
            op->error_ = e;
            op->state_ = AsyncOperation::State::Finished;
            world_.engine().log().error("loading scene \"" + op->scene_ + "\" failed: " + e);
            pending_.erase(pending_.begin());
            return;
        }
        op->progress_ = 0.9f;
        op->state_ = AsyncOperation::State::Built;
        return;
    }
    if (op->state_ == AsyncOperation::State::Built) {
        pending_.erase(pending_.begin());
        op->state_ = AsyncOperation::State::Finished;
        auto roots = std::move(op->built_);
        op->built_.clear();
        op->progress_ = 1.0f;
        op->done_ = true;
        activate(op->index_, roots);
    }
}

} // namespace engine
