#pragma once

#include "engine/app/ProblemPanel.h"
#include "engine/content/ContentWatch.h"
#include "engine/content/SceneReload.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

// The designer's live loop: watches the content folder while the game runs and reloads
// what changed in place (SceneReload), or shows the problems on screen (ProblemPanel)
// until a later save fixes them. The frame loop calls beforeStep() and afterStep()
// around every world step; a reload is built over several frames like an asynchronous
// load, so the game keeps playing until the new scene takes over.
class LiveLoop {
public:
    // The folder is looked at this often (wall-clock seconds) while watching.
    static constexpr double PollSeconds = 0.25;

    LiveLoop(Engine& engine, SceneReload::Options options);

    // Looks at the folder at the next frame, whenever the last look was.
    void checkNow() { due_ = true; }
    // Looks at the folder by itself every PollSeconds (`game --watch`); otherwise only
    // when checkNow() asks.
    void setPolling(bool polling) { polling_ = polling; }

    void beforeStep(const SceneBuild::Budget& budget);
    void afterStep();
    // After the frame was drawn and shown (before any wait for the next one): the end of
    // the frame a reload's timing counts.
    void frameEnd();

    bool reloading() const { return reload_ != nullptr; }
    const ProblemPanel& panel() const { return panel_; }
    // The problems of the last check (empty once a check was clean).
    const Diagnostics& problems() const { return problems_; }
    // Reloads done since the start, and the longest frame of the last one (from the
    // build share before the world step to the end of drawing, in seconds), from its
    // first building frame to the swap's.
    int reloads() const { return reloads_; }
    double lastLongestFrame() const { return lastLongest_; }

private:
    using Clock = std::chrono::steady_clock;
    void finish(SceneReload::Status status);

    Engine& engine_;
    SceneReload::Options options_;
    ContentWatch watch_;
    ProblemPanel panel_;
    Diagnostics problems_;
    std::unique_ptr<SceneReload> reload_;
    std::vector<std::string> waiting_;  // changes seen while a reload or a scene load ran
    std::vector<std::string> rejected_; // the changed files of the last reload that found problems
    bool polling_ = false;
    bool due_ = false;
    bool restoreAfterStep_ = false;
    bool swapped_ = false; // swapped and restored: finished at the frame's end
    Clock::time_point lastPoll_{};
    Clock::time_point frameStart_{};
    Clock::time_point reloadStart_{};
    int reloadFrames_ = 0;
    double longest_ = 0;
    double lastLongest_ = 0;
    int reloads_ = 0;
};

} // namespace engine
