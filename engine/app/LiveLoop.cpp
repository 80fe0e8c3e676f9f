/*
 * Carries one content reload at a time from a detected file change to its log line. beforeStep()
 * collects changed paths, starts a SceneReload and advances it by one budget a frame; once that
 * reports a swap, afterStep() puts the kept objects back and frameEnd() closes the reload. The
 * three calls must come in that order each frame, because they hand over through restoreAfterStep_
 * and swapped_.
 */
#include "engine/app/LiveLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>

namespace engine {

// watch_ reads options_, not the moved-from parameter, which works because options_ is declared
// before it in the class.
LiveLoop::LiveLoop(Engine& engine, SceneReload::Options options)
    : engine_(engine), options_(std::move(options)), watch_(options_.contentDir) {
    // Takes stock now, so the first look reports only what changes from here on.
    watch_.poll();
    lastPoll_ = Clock::now();
}

void LiveLoop::beforeStep(const SceneBuild::Budget& budget) {
    frameStart_ = Clock::now();
    // The folder is not looked at during a reload; a checkNow() request stays in due_ until the
    // reload is finished.
    if (!reload_) {
        bool due =
            due_ || (polling_ && frameStart_ - lastPoll_ >= std::chrono::duration<double>(PollSeconds));
        if (due) {
            due_ = false;
            lastPoll_ = frameStart_;
            for (std::string& path : watch_.poll())
                if (std::find(waiting_.begin(), waiting_.end(), path) == waiting_.end())
                    waiting_.push_back(std::move(path));
        }
        // A scene load in progress goes first; the changes wait for it.
        if (waiting_.empty() || engine_.world().scenes().loading()) return;
        std::sort(waiting_.begin(), waiting_.end());
        std::string list;
        for (const std::string& path : waiting_)
            list += (list.empty() ? "" : ", ") + path;
        // Logged before the rejected files are added, so the message names just the new changes.
        engine_.log().info("content changed: " + list);
        // The files of a rejected reload are checked again with the new changes, so the
        // panel clears only once all of them are clean.
        for (const std::string& path : rejected_)
            if (std::find(waiting_.begin(), waiting_.end(), path) == waiting_.end()) waiting_.push_back(path);
        reload_ = std::make_unique<SceneReload>(engine_, options_, std::move(waiting_));
        // A moved-from vector has an unspecified state, so it is emptied explicitly.
        waiting_.clear();
        reloadStart_ = frameStart_;
        reloadFrames_ = 0;
        longest_ = 0;
    }
    ++reloadFrames_;
    SceneReload::Status status = reload_->advance(budget);
    // The reload object stays alive past the swap: afterStep() still needs it for restoreKept(),
    // and the timing should include this frame's drawing.
    if (status == SceneReload::Status::Reloaded)
        restoreAfterStep_ = true; // the frame's start calls may place the kept objects again
    else if (status != SceneReload::Status::Working)
        finish(status);
}

void LiveLoop::afterStep() {
    if (!reload_ || !restoreAfterStep_) return;
    restoreAfterStep_ = false;
    reload_->restoreKept();
    swapped_ = true;
}

void LiveLoop::frameEnd() {
    if (!reload_) return;
    // Measured before the swap test so that the swapping frame counts: frames of 4, 9 and 6 ms
    // give 9 ms.
    longest_ = std::max(longest_, std::chrono::duration<double>(Clock::now() - frameStart_).count());
    if (!swapped_) return;
    swapped_ = false;
    finish(SceneReload::Status::Reloaded);
}

void LiveLoop::finish(SceneReload::Status status) {
    problems_ = reload_->problems();
    panel_.show(problems_);
    // Emptied for every outcome but a rejection, so files from an earlier rejection are not
    // checked again once a reload gets through.
    rejected_.clear();
    if (status == SceneReload::Status::Rejected) rejected_ = reload_->changed();
    Log& log = engine_.log();
    if (status == SceneReload::Status::Rejected) {
        log.warning(std::to_string(problems_.count()) +
                    " problem(s) in the changed content; nothing was reloaded");
        problems_.writeTo(log);
    } else if (status == SceneReload::Status::Reloaded) {
        ++reloads_;
        lastLongest_ = longest_;
        char timing[160];
        std::snprintf(timing, sizeof timing, " over %d frame(s), %.1f ms in all, the longest frame %.1f ms",
                      reloadFrames_,
                      std::chrono::duration<double, std::milli>(Clock::now() - reloadStart_).count(),
                      longest_ * 1000);
        log.info("reloaded " +
                 (reload_->sceneFile().empty() ? std::string("the scene") : reload_->sceneFile()) + timing);
    } else {
        log.info("the changed content is clean; nothing in play uses it");
    }
    // Comes last, since the problems, changed files and scene name above are read from this
    // object. It also lets beforeStep() look for changes again.
    reload_.reset();
}

} // namespace engine
