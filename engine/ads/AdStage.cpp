/*
 * Draws the simulated ads and runs them from show to close. A full-screen request builds the
 * overlay if needed, fills the card, takes the GamePause hold and stores the caller's handler;
 * frame() runs the countdown, and closeFullScreen() hides the card, releases the hold and reports
 * the outcome. Banners go another way: showBanner() and hideBanner() record the network of an
 * edge, then refreshBanner() redraws the strip and sets the matching screen inset. The raw UI
 * pointers are good only while root_ is, so the code checks root_ or calls ensureBuilt() before
 * touching them.
 */
#include "engine/ads/AdStage.h"

#include "engine/assets/AssetCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/GamePause.h"
#include "engine/scene3d/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInsets.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// The close button of the full-screen overlay.
class AdCloseButton : public Component, public IPointerClickHandler {
public:
    explicit AdCloseButton(AdStage* stage) : stage_(stage) {}
    // The stage decides whether the tap counts: it ignores one made while a rewarded countdown
    // still runs.
    void onPointerClick(const PointerEvent&) override { stage_->closeFullScreen(); }

private:
    AdStage* stage_;
};

// A banner strip: a tap is the network's click.
class AdBannerClick : public Component, public IPointerClickHandler {
public:
    AdBannerClick(AdStage* stage, AdStage::Edge edge) : stage_(stage), edge_(edge) {}
    void onPointerClick(const PointerEvent&) override { stage_->clickBanner(edge_); }

private:
    AdStage* stage_;
    AdStage::Edge edge_;
};

constexpr Color Backdrop{0.16f, 0.18f, 0.27f, 0.96f}; // navy, from the game's palette
constexpr Color Accent{0.88f, 0.48f, 0.37f, 1};       // coral
constexpr Color Cream{0.96f, 0.95f, 0.87f, 1};
constexpr float BannerHeight = 150; // 50 device units at the reference resolution
// UI units per device unit: 150 / 50 = 3, so a banner 320 device units wide takes 960 UI units.
constexpr float DeviceUnit = BannerHeight / 50;

// What the simulated ads advertise: the studio's own games, the way a player meets
// them in a phone game. The network and format stay out of the card (the log and
// the F4 overlay name them).
// Each ad's picture is drawn by tools/art/ads/generate.py.
struct HouseAd {
    const char* name;
    const char* line;
    const char* pill;
    const char* picture;
    // Fills the card or strip, and tints the picture's place when the picture can't be loaded.
    Color color;
};
constexpr HouseAd HouseAds[] = {
    {"Castle Bakers",
     "Bake for the kingdom - free to play!",
     "Free - Play now",
     "ui/ads/castle_bakers.png",
     {0.88f, 0.48f, 0.37f, 1}},
    {"Sunny Squeeze",
     "Fresh orange juice, squeezed this morning.",
     "Find it in shops",
     "ui/ads/sunny_squeeze.png",
     {0.97f, 0.50f, 0.0f, 1}},
    {"Harbour Tugs",
     "Steer the little boats home before the storm.",
     "Free - Play now",
     "ui/ads/harbour_tugs.png",
     {0.27f, 0.55f, 0.62f, 1}},
    {"Puddle Boots",
     "Bright boots for every puddle on the way to school.",
     "Shop now",
     "ui/ads/puddle_boots.png",
     {0.35f, 0.45f, 0.65f, 1}},
    {"Sky Garden",
     "Grow flowers on the clouds with your friends.",
     "Free - Play now",
     "ui/ads/sky_garden.png",
     {0.45f, 0.62f, 0.33f, 1}},
};

Text* addText(GameObject& object, const std::string& text, float size, Color color) {
    auto* t = object.addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->horizontalAlign = HorizontalAlign::Center;
    t->verticalAlign = VerticalAlign::Middle;
    return t;
}

// Where the anchors differ, the size is added to the span between them, so a negative width leaves
// margins inside the parent.
RectTransform* place(GameObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    auto* rt = object.addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

} // namespace

// Null means no picture, and callers then fall back on the ad's colour. A failed load is logged
// once per stage, not once per ad, so a missing folder doesn't flood the log.
std::shared_ptr<Sprite> AdStage::picture(const char* path) {
    // Without a content folder (tests that build the stage alone) the card is drawn in its colours.
    auto* assets = engine_.find<AssetCache>();
    if (!assets || assets->root().empty()) return nullptr;
    std::string error;
    auto sprite = assets->load<Sprite>(path, error);
    if (!sprite && !pictureReported_) {
        pictureReported_ = true;
        engine_.log().warning(std::string("Ad picture ") + path + " not shown: " + error);
    }
    return sprite;
}

AdStage::AdStage(Engine& engine) : engine_(engine), alive_(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = alive_;
    // The callback holds only a weak reference to the flag, so a call arriving after the stage is
    // gone does nothing instead of using a dead `this`.
    frame_ = engine_.world().systems().bind("ad-stage", [this, alive](float) {
        if (auto a = alive.lock(); a && *a) frame();
    });
}

AdStage::~AdStage() {
    *alive_ = false;
}

// Builds the whole overlay once and does nothing while root_ still stands. After a world teardown
// it builds again and overwrites each raw pointer, so a new UI pointer member must be set here
// too.
void AdStage::ensureBuilt() {
    if (root_) return;
    World& world = engine_.world();
    GameObject* root = world.createObject("AdOverlay");
    world.keepAcrossLoads(root);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = 10000;
    // The banners keep their strips to themselves: the game's canvases are laid out between them.
    canvas->overInsets = true;
    root_ = root;

    fullScreen_ = world.createObject("FullScreen", root);
    auto* backdrop = fullScreen_->addComponent<Image>();
    backdrop->color = Backdrop; // also catches every tap meant for the game below
    GameObject* card = world.createObject("Card", fullScreen_);
    place(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1100, 560});
    cardImage_ = card->addComponent<Image>();
    cardImage_->color = Accent;
    GameObject* badge = world.createObject("Badge", card);
    place(*badge, {0, 0}, {0, 0}, {0, 0}, {24, 24}, {90, 52});
    badge->addComponent<Image>()->color = Cream;
    addText(*world.createObject("Label", badge), "Ad", 36, Backdrop);
    // The picture on the left, the words on the right.
    GameObject* picture = world.createObject("Picture", card);
    place(*picture, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {500, 520});
    pictureImage_ = picture->addComponent<Image>();
    GameObject* title = world.createObject("Title", card);
    // On the 1100 wide card the title is 1100 - 580 = 520 wide and centred at 550 + 270 = 820, so
    // it runs from 560 to 1080, clear of the picture, which ends at 520.
    place(*title, {0, 0}, {1, 0}, {0.5f, 0}, {270, 90}, {-580, 120});
    titleText_ = addText(*title, "", 72, Cream);
    GameObject* line = world.createObject("Line", card);
    place(*line, {0, 0}, {1, 0}, {0.5f, 0}, {270, 220}, {-580, 150});
    lineText_ = addText(*line, "", 40, Cream);
    GameObject* install = world.createObject("Install", card);
    place(*install, {1, 1}, {1, 1}, {0.5f, 1}, {-290, -50}, {420, 110});
    install->addComponent<Image>()->color = Cream;
    pillText_ = addText(*world.createObject("Label", install), "", 44, Backdrop);
    GameObject* countdown = world.createObject("Countdown", fullScreen_);
    place(*countdown, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 90});
    countdownText_ = addText(*countdown, "", 44, Cream);
    closeButton_ = world.createObject("Close", fullScreen_);
    place(*closeButton_, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {260, 110});
    closeButton_->addComponent<Image>()->color = Cream;
    closeButton_->addComponent(std::make_unique<AdCloseButton>(this));
    GameObject* closeLabel = world.createObject("Label", closeButton_);
    addText(*closeLabel, "Close  X", 44, Backdrop);
    fullScreen_->setActive(false);

    // Index 0 is the top edge and 1 the bottom in each two-element array; showBanner() and
    // refreshBanner() count on the same order.
    for (int i = 0; i < 2; ++i) {
        bool top = i == 0;
        GameObject* banner = world.createObject(top ? "BannerTop" : "BannerBottom", root);
        // UI y runs down the screen: anchor 0 is the top edge.
        place(*banner, {0, top ? 0.0f : 1.0f}, {1, top ? 0.0f : 1.0f}, {0.5f, top ? 0.0f : 1.0f}, {0, 0},
              {0, BannerHeight});
        banner->addComponent<Image>()->color = Backdrop;
        banner->addComponent(std::make_unique<AdBannerClick>(this, top ? Edge::Top : Edge::Bottom));
        GameObject* icon = world.createObject("Picture", banner);
        place(*icon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {126, 130});
        bannerPictures_[i] = icon->addComponent<Image>();
        GameObject* label = world.createObject("Label", banner);
        // The text starts 160 units from the strip's left, past the icon that ends at 136, and
        // stops 10 short of the right.
        place(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {75, 0}, {-170, 0});
        bannerTexts_[i] = addText(*label, "", 48, Cream);
        banner->setActive(false);
        banners_[i] = banner;
    }
}

void AdStage::showFullScreen(const std::string& network, const std::string& format, Kind kind,
                             Closed closed) {
    ensureBuilt();
    // Kept because showing_ is cleared just below. The replaced ad's GamePause hold was not
    // released, so it carries over and the new ad must not take a second one.
    bool replacing = showing_;
    if (showing_) {
        // The old handler is moved out and showing_ cleared before it runs, so from inside it no
        // ad is showing and closeFullScreen() does nothing. title_ still names the old ad at that
        // point.
        Closed previous = std::move(closed_);
        showing_ = false;
        if (previous) previous(Outcome::Skipped);
    }
    title_ = "Ad: " + network + " " + format;
    // Goes round the list in order: with five ads, the sixth one shown is the first again.
    const HouseAd& ad = HouseAds[shownCount_++ % std::size(HouseAds)];
    titleText_->text = ad.name;
    lineText_->text = ad.line;
    pillText_->text = ad.pill;
    cardImage_->color = ad.color;
    pictureImage_->sprite = picture(ad.picture);
    pictureImage_->color = pictureImage_->sprite ? Color::white() : ad.color;
    // The game stands still under the ad, as a phone pauses an app under one.
    if (!replacing && !showing_) engine_.get<GamePause>().hold("ad");
    kind_ = kind;
    // With no countdown an interstitial can be closed at once, and its close counts as Completed.
    countdown_ = kind == Kind::Interstitial ? 0 : rewardedCountdownSeconds;
    closed_ = std::move(closed);
    showing_ = true;
    fullScreen_->setActive(true);
    updateCountdown();
    engine_.log().info(title_ + " shown");
}

// Wraps the stored handler in a new one, so calls can be stacked and run in the order they were
// added. The ad may have been shown without a handler, hence the check on `first`; an empty
// `closed` is refused, so `then` needs none.
bool AdStage::alsoWhenClosed(Closed closed) {
    if (!showing_ || !closed) return false;
    closed_ = [first = std::move(closed_), then = std::move(closed)](Outcome outcome) {
        if (first) first(outcome);
        then(outcome);
    };
    return true;
}

void AdStage::closeFullScreen() {
    if (!showing_) return;
    // The close button is hidden during this time, but the method is public and can be called
    // without it, so the rule is enforced here as well.
    if (countdown_ > 0 && kind_ == Kind::Rewarded) return;
    // A video closed with 2 s left is Skipped; at 0 it is Completed. A rewarded ad gets this far
    // only at 0.
    Outcome outcome = countdown_ > 0 ? Outcome::Skipped : Outcome::Completed;
    showing_ = false;
    engine_.get<GamePause>().release("ad");
    if (root_) fullScreen_->setActive(false);
    // The handler runs last and from a local, because it may show the next ad, which stores its
    // own handler in closed_ and takes the pause hold anew. Clearing closed_ after the call would
    // wipe that new handler.
    Closed closed = std::move(closed_);
    closed_ = nullptr;
    engine_.log().info(title_ + (outcome == Outcome::Skipped ? " skipped" : " closed"));
    if (closed) closed(outcome);
}

void AdStage::updateCountdown() {
    const char* what = kind_ == Kind::Rewarded ? "Reward in " : "Video ends in ";
    // Rounds up, so 4.2 s left reads "5 s" and the text doesn't say 0 while time remains.
    if (kind_ == Kind::Interstitial)
        countdownText_->text.clear();
    else if (countdown_ > 0)
        countdownText_->text = what + std::to_string(int(std::ceil(countdown_))) + " s";
    else
        countdownText_->text = kind_ == Kind::Rewarded ? "Reward earned" : "Video finished";
    // A video can be closed early, at the price of a Skipped outcome; a rewarded ad shows the
    // button only once its countdown is over.
    closeButton_->setActive(countdown_ <= 0 || kind_ == Kind::Video);
}

void AdStage::frame() {
    // Without the overlay no strip is drawn, so the edges are given back to the game's canvases.
    if (!root_)
        if (auto* insets = engine_.find<ScreenInsets>()) insets->top = insets->bottom = 0;
    if (!showing_ || countdown_ <= 0) return;
    if (!root_) { // the world was torn down under the ad
        showing_ = false;
        closed_ = nullptr;
        // closeFullScreen() returns early once showing_ is false, so the hold has to be released
        // here or the game would stay paused.
        engine_.get<GamePause>().release("ad");
        return;
    }
    // Unscaled time keeps the countdown in real seconds whatever the time scale. Stopping at
    // exactly 0 ends the ticking, since the check above then returns.
    countdown_ = std::max(0.0f, countdown_ - engine_.world().time().unscaledDeltaTime);
    updateCountdown();
}

void AdStage::showBanner(const std::string& network, Edge edge, float x, float width) {
    ensureBuilt();
    (edge == Edge::Top ? top_ : bottom_) = network;
    int i = edge == Edge::Top ? 0 : 1;
    bannerX_[i] = x;
    // A negative width becomes 0, which refreshBanner() reads as the whole edge.
    bannerWidth_[i] = std::max(0.0f, width);
    refreshBanner(edge);
}

void AdStage::hideBanner(const std::string& network) {
    // Both edges are checked because one network may hold both; a network shown at neither changes
    // nothing.
    for (Edge edge : {Edge::Top, Edge::Bottom}) {
        std::string& at = edge == Edge::Top ? top_ : bottom_;
        if (at != network) continue;
        at.clear();
        refreshBanner(edge);
    }
}

// Brings one edge's strip and inset in line with the recorded network, so it serves for showing,
// replacing and hiding alike.
void AdStage::refreshBanner(Edge edge) {
    if (!root_) return;
    int i = edge == Edge::Top ? 0 : 1;
    const std::string& network = bannerAt(edge);
    // Adding the index gives the two edges different ads: at a count of 4 the top takes entry 4
    // and the bottom entry 0. Banners don't advance the count themselves.
    const HouseAd& ad = HouseAds[(shownCount_ + size_t(i)) % std::size(HouseAds)];
    bannerTexts_[i]->text = network.empty() ? "" : std::string("Ad  ") + ad.name + " - " + ad.line;
    banners_[i]->getComponent<Image>()->color = ad.color;
    bannerPictures_[i]->sprite = network.empty() ? nullptr : picture(ad.picture);
    bannerPictures_[i]->color = bannerPictures_[i]->sprite ? Color::white() : ad.color;
    if (auto* rt = banners_[i]->getComponent<RectTransform>()) {
        // UI y runs down the screen: anchor 0 is the top edge.
        float y = edge == Edge::Top ? 0.0f : 1.0f;
        // A strip of set width hangs from the left edge: x 20 and width 320 give a position of 60
        // and a size of 960. Otherwise the anchors stretch it across, with no size of its own.
        bool spans = bannerWidth_[i] <= 0;
        rt->anchorMin = {0, y};
        rt->anchorMax = {spans ? 1.0f : 0.0f, y};
        rt->pivot = {spans ? 0.5f : 0.0f, y};
        rt->anchoredPosition = {spans ? 0.0f : bannerX_[i] * DeviceUnit, 0};
        rt->sizeDelta = {spans ? 0.0f : bannerWidth_[i] * DeviceUnit, BannerHeight};
    }
    banners_[i]->setActive(!network.empty());
    // A banner takes its whole edge from the game's buttons, however wide it is.
    auto& insets = engine_.get<ScreenInsets>();
    (edge == Edge::Top ? insets.top : insets.bottom) = network.empty() ? 0.0f : BannerHeight;
}

} // namespace engine
