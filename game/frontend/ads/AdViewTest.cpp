/*
 * Holds at most one placement-network banner. show drops the old banner, builds a new one for the
 * wanted edge, wires its callbacks and then loads it or shows it if already loaded. Failure of a
 * top banner and a click on either both end the banner through work queued on AdNetworks, and
 * update rebuilds it when the screen turns.
 */
#include "game/frontend/ads/AdViewTest.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/PlacementNetwork.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/ads/AddIds.h"
#include "game/frontend/ads/AdmobScript.h"

namespace game {

void AdViewTest::registerType(engine::TypeRegistry& r) {
    r.add<AdViewTest>("AdViewTest")
        .op("ShowBannerTop", &AdViewTest::ShowBannerTop)
        .op("ShowBannerBottom", &AdViewTest::ShowBannerBottom)
        .op("Hidee", &AdViewTest::Hidee);
}

void AdViewTest::start() {
    AddIds::ensureLoaded();
    instance = this;
    auto& device = engine().get<engine::Device>();
    landscape_ = device.screenWidth() >= device.screenHeight();
}

void AdViewTest::onDestroy() {
    dispose();
    // Leaves instance alone when another component has since started and put itself there.
    if (instance.get() == this) instance.reset();
}

void AdViewTest::update() {
    auto& device = engine().get<engine::Device>();
    bool landscape = device.screenWidth() >= device.screenHeight();
    // Only a change between landscape and portrait rebuilds the banner: 1920x1080 to 1080x1920
    // does, 1920x1080 to 1280x720 does not. A square screen counts as landscape.
    if (landscape == landscape_) return;
    landscape_ = landscape;
    if (banner_) show(position_);
}

int AdViewTest::bannerWidth() const {
    if (Util::Store().getInt(Keys::banner) == 1) return 320;
    return engine().get<engine::Device>().screenWidth();
}

int AdViewTest::bannerX() const {
    // For a smart banner this gives 320 - 50 = 270.
    return Util::Store().getInt(Keys::banner) == 1 ? bannerWidth() - 50 : 0;
}

void AdViewTest::ShowBannerTop() {
    show(engine::AdStage::Edge::Top);
}
void AdViewTest::ShowBannerBottom() {
    show(engine::AdStage::Edge::Bottom);
}

void AdViewTest::show(engine::AdStage::Edge edge) {
    // Comes first so that the old banner is gone before banner_ is assigned the new one.
    dispose();
    position_ = edge;
    banner_ = engine().get<engine::AdNetworks>().placement().createBanner(AddIds::FBBanner);
    banner_->edge = edge;
    // A smart banner ("banner" 1) is 320 units wide; any other spans the screen.
    banner_->width = Util::Store().getInt(Keys::banner) == 1 ? static_cast<float>(bannerWidth()) : 0.0f;
    banner_->x = static_cast<float>(bannerX());
    engine::Log& l = log();
    bool top = edge == engine::AdStage::Edge::Top;
    auto& cb = banner_->callbacks;
    cb.loaded = [this, &l] {
        l.info("Banner loaded.");
        banner_->show();
    };
    cb.impression = [&l] { l.info("Banner logged impression."); };
    // The failure callback may end this banner: the work is queued after it returns.
    cb.failed = [this, top](const std::string&) {
        // Only the top banner has a fallback, AddsCalling::Top_Banner; a failed bottom banner
        // triggers nothing here.
        if (!top) return;
        // The component may be destroyed before the queued work runs, so the lambda holds a Ref
        // and tests it, not a bare pointer.
        engine::Ref<AdViewTest> self(this);
        engine().get<engine::AdNetworks>().after(0, [self] {
            if (!self) return;
            self->dispose();
            AddsCalling::Top_Banner();
        });
    };
    // Disposal is queued because the callback lives inside the banner: destroying the banner here
    // would destroy the function while it is still running.
    cb.clicked = [this] {
        engine::Ref<AdViewTest> self(this);
        engine().get<engine::AdNetworks>().after(0, [self] {
            if (self) self->dispose();
        });
    };
    // The callbacks must all be set by now, since an already loaded banner is shown by calling
    // loaded directly.
    if (banner_->isLoaded())
        cb.loaded();
    else
        banner_->load();
}

void AdViewTest::Hidee() {
    AdmobScript::Hidee();
    dispose();
}

void AdViewTest::dispose() {
    if (!banner_) return;
    banner_->dispose();
    banner_.reset();
}

} // namespace game
