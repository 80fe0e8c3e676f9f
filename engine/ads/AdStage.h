#pragma once

#include "engine/core/FrameSystems.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;
class GameObject;
class Image;
class Sprite;
class Text;

// Where simulated ads become visible: a full-screen card for one of the studio's own
// games that the player closes, and banner strips at the top or bottom edge. While
// the card shows, the game is paused under it (GamePause "ad"). They are ordinary UI objects under
// "AdOverlay", a canvas above every other that is kept across scene loads, so the window, taps and scripts
// (`tap "/AdOverlay/FullScreen/Close"`) reach them like any other button.
class AdStage {
public:
    explicit AdStage(Engine& engine);
    ~AdStage();

    enum class Edge { Top, Bottom };
    // How the full-screen ad ended.
    enum class Outcome { Completed, Skipped };
    using Closed = std::function<void(Outcome)>;

    // Interstitial: closes at once. Rewarded: a countdown of rewardedCountdownSeconds
    // (real time) must run out before the close button shows. Video: the countdown
    // runs, and closing before its end skips the video.
    enum class Kind { Interstitial, Rewarded, Video };
    // Shows a full-screen ad. A second call while one shows replaces it; the first
    // one's `closed` runs with Skipped.
    void showFullScreen(const std::string& network, const std::string& format, Kind kind, Closed closed);
    // Adds `closed` to the full-screen ad showing now: it runs after the ad's own
    // handler when the ad ends. False when none shows.
    bool alsoWhenClosed(Closed closed);
    // The close button's action: ends the ad shown, when it may be closed.
    void closeFullScreen();
    // Called with the edge of a banner the player tapped.
    std::function<void(Edge)> bannerClicked;
    void clickBanner(Edge edge) {
        if (bannerClicked) bannerClicked(edge);
    }
    bool fullScreenShowing() const { return showing_; }
    const std::string& fullScreenTitle() const { return title_; }
    float countdownLeft() const { return countdown_; }

    // Shows the banner of `network` at an edge, replacing what that edge showed:
    // `width` device units wide from `x` device units off the left side, or
    // across the whole edge when `width` is 0.
    void showBanner(const std::string& network, Edge edge, float x = 0, float width = 0);
    // Hides a banner of `network` wherever it is shown.
    void hideBanner(const std::string& network);
    // The network whose banner an edge shows, empty when none.
    const std::string& bannerAt(Edge edge) const { return edge == Edge::Top ? top_ : bottom_; }

    float rewardedCountdownSeconds = 5.0f;

private:
    void ensureBuilt();
    void frame();
    void refreshBanner(Edge edge);
    void updateCountdown();
    std::shared_ptr<Sprite> picture(const char* path);

    Engine& engine_;
    std::shared_ptr<bool> alive_;
    // Its slot in the frame order, unbound when this goes.
    FrameSystems::Binding frame_;
    // Rebuilt when a world teardown removed them.
    Ref<GameObject> root_;
    GameObject* fullScreen_ = nullptr;
    GameObject* closeButton_ = nullptr;
    Image* cardImage_ = nullptr;
    Text* titleText_ = nullptr;
    Text* lineText_ = nullptr;
    Text* pillText_ = nullptr;
    Image* pictureImage_ = nullptr;
    Image* bannerPictures_[2] = {nullptr, nullptr};
    bool pictureReported_ = false;
    size_t shownCount_ = 0;
    Text* countdownText_ = nullptr;
    GameObject* banners_[2] = {nullptr, nullptr};
    Text* bannerTexts_[2] = {nullptr, nullptr};
    std::string title_;
    std::string top_, bottom_;
    // Each edge's banner span in device units (width 0: the whole edge).
    float bannerX_[2] = {0, 0}, bannerWidth_[2] = {0, 0};
    bool showing_ = false;
    Kind kind_ = Kind::Interstitial;
    float countdown_ = 0;
    Closed closed_;
};

} // namespace engine
