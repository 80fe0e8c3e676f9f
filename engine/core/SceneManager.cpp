/*
 * Keeps the list of scenes and replaces the world's current scene with one built off-line. Both
 * kinds of load turn a list entry into a SceneBuild, step it until it reports the end, take its
 * detached roots and hand them to activate(). A direct load does this within one call, while an
 * asynchronous one waits in a queue that advance() moves forward by one step per call. A build
 * that fails does not reach activate(), and the roots it reported are discarded.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test must come first: this form of std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char may hold for
               // non-ASCII letters.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
// A scene built in one go by a function: the whole build happens in the first advance().
class WholeSceneBuild : public SceneBuild {
public:
    WholeSceneBuild(World& world, const SceneBuilder& builder) : world_(world), builder_(builder) {}
    // Roots are still here only when nobody collected them through result(), for example after the
    // builder threw halfway.
    ~WholeSceneBuild() override {
        if (!roots_.empty()) world_.discardDetached(roots_);
    }
    bool advance(const Budget&) override {
        if (!finished_) {
            // Set before the builder runs, so a builder that throws is not run a second time; ok_
            // then stays false.
            finished_ = true;
            ok_ = builder_(world_, roots_, error_);
            if (!ok_) {
                world_.discardDetached(roots_);
                roots_.clear();
            }
        }
        return true;
    }
    float progress() const override { return finished_ ? 1.0f : 0.0f; }
    bool result(std::vector<GameObject*>& roots, std::string& error) override {
        roots = std::move(roots_);
        // Ownership has passed to the caller. An empty list keeps the destructor from discarding
        // those roots.
        roots_.clear();
        error = error_;
        return ok_;
    }

private:
    World& world_;
    // A copy of its own, so the build does not depend on the list entry staying in place.
    SceneBuilder builder_;
    std::vector<GameObject*> roots_;
    std::string error_;
    bool finished_ = false;
    bool ok_ = false;
};

} // namespace

SceneManager::~SceneManager() = default;

void SceneManager::cancelPending() {
    // In the Built and Shown states the roots belong to the operation and are discarded here;
    // before that they belong to build_, which is dropped below. Callers may still hold the
    // operation, so it is left readable as failed, with isDone() false.
    for (auto& op : pending_) {
        if (op->state_ == AsyncOperation::State::Built || op->state_ == AsyncOperation::State::Shown)
            world_.discardDetached(op->built_);
        op->built_.clear();
        op->build_.reset();
        op->state_ = AsyncOperation::State::Finished;
        op->failed_ = true;
        op->error_ = "the load was cancelled";
    }
    pending_.clear();
}

int SceneManager::addScene(std::string name, SceneBuilder builder) {
    SceneBuildFactory factory;
    // An empty builder leaves the factory empty too, so a later load reports that there is nothing
    // to build. The scene still takes up an index.
    if (builder)
        factory = [builder = std::move(builder)](World& world) -> std::unique_ptr<SceneBuild> {
            return std::make_unique<WholeSceneBuild>(world, builder);
        };
    return addSceneBuild(std::move(name), std::move(factory));
}

int SceneManager::addSceneBuild(std::string name, SceneBuildFactory factory) {
    scenes_.push_back({std::move(name), std::move(factory)});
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

// The index must already be checked by the caller. Null means failure, but error stays empty when
// the factory itself returned null, so build() and fail() supply a text of their own.
std::unique_ptr<SceneBuild> SceneManager::startBuild(int index, std::string& error) {
    auto& entry = scenes_[static_cast<size_t>(index)];
    if (!entry.factory) {
        error = "scene \"" + entry.name + "\" has nothing to build";
        return nullptr;
    }
    try {
        return entry.factory(world_);
    } catch (const std::exception& e) {
        error = e.what();
    }
    return nullptr;
}

std::unique_ptr<SceneBuild> SceneManager::makeBuild(int buildIndex, std::string& error) {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return nullptr;
    }
    return startBuild(buildIndex, error);
}

bool SceneManager::replaceActive(const std::vector<GameObject*>& roots) {
    // The active index can lie outside the list once the list has been cleared. On false the roots
    // are untouched and remain the caller's.
    if (!active_.valid() || static_cast<size_t>(active_.buildIndex) >= scenes_.size()) return false;
    activate(active_.buildIndex, roots);
    return true;
}

bool SceneManager::build(int index, std::vector<GameObject*>& roots, std::string& error) {
    std::unique_ptr<SceneBuild> b = startBuild(index, error);
    bool ok = false;
    if (b) {
        try {
            // The default budget has neither a deadline nor an object limit, but a build may still
            // need several calls.
            while (!b->advance(SceneBuild::Budget{})) {
            }
            ok = b->result(roots, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!ok) {
        // A failed build may have handed over some roots before it gave up.
        world_.discardDetached(roots);
        roots.clear();
        if (error.empty())
            error = "scene \"" + scenes_[static_cast<size_t>(index)].name + "\" could not be built";
    }
    return ok;
}

void SceneManager::activate(int index, const std::vector<GameObject*>& roots) {
    // The old scene goes before the new roots are added, and active_ already names the new scene
    // when addLoaded() runs.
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
    // Building comes before activate(), so on failure the active scene stays in place.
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
    // Keeps the name as the caller spelled it, which may differ in letter case from the list. No
    // building happens here; the first step comes with the next advance().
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

// Works only for the operation at the front of the queue, since that is the one erased. done_
// stays false, so callers must look at failed() as well.
void SceneManager::fail(const std::shared_ptr<AsyncOperation>& op, std::string error) {
    if (error.empty()) error = "scene \"" + op->scene_ + "\" could not be built";
    op->failed_ = true;
    op->error_ = std::move(error);
    op->state_ = AsyncOperation::State::Finished;
    op->build_.reset();
    world_.engine().log().error("loading scene \"" + op->scene_ + "\" failed: " + op->error_);
    pending_.erase(pending_.begin());
}

void SceneManager::advance() {
    if (pending_.empty()) return;
    // One load at a time, in request order; a later request waits.
    auto op = pending_.front();
    if (op->state_ == AsyncOperation::State::Requested) {
        std::string e;
        if (!op->build_) {
            op->build_ = startBuild(op->index_, e);
            if (!op->build_) return fail(op, e);
        }
        SceneBuild::Budget budget;
        // A count replaces the time budget entirely: with 50, a call may build 50 objects with no
        // deadline and no spread. With 0 and the default settings, the deadline is 8 ms from now
        // and a call does at most 1/8 of the whole.
        if (objectsPerFrame_ > 0) {
            budget.objects = objectsPerFrame_;
        } else {
            budget.spread = minimumFrames_;
            budget.deadline =
                SceneBuild::Clock::now() + std::chrono::duration_cast<SceneBuild::Clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, frameBudget_)));
        }
        bool finished = false;
        try {
            finished = op->build_->advance(budget);
            if (finished && !op->build_->result(op->built_, e)) {
                world_.discardDetached(op->built_);
                op->built_.clear();
                return fail(op, e);
            }
        } catch (const std::exception& ex) {
            return fail(op, ex.what());
        }
        if (!finished) {
            // Building fills the first 0.9 of the bar: a build that is half done shows 0.45.
            op->progress_ = 0.9f * std::clamp(op->build_->progress(), 0.0f, 1.0f);
            return;
        }
        op->build_.reset();
        op->progress_ = 0.9f;
        // If the build ends in call N, call N+1 only moves on to Shown and call N+2 switches
        // scenes.
        op->state_ = AsyncOperation::State::Built;
        return;
    }
    if (op->state_ == AsyncOperation::State::Built) {
        // The built scene waits one more frame, so a loading screen reads the
        // finished progress and that frame is drawn before the switch.
        op->state_ = AsyncOperation::State::Shown;
        return;
    }
    if (op->state_ == AsyncOperation::State::Shown) {
        // The operation leaves the queue and is marked done before activate() runs. Code reached
        // from there sees a finished load, and a cancelPending() call cannot discard the roots
        // being added.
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
