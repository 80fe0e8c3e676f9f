/*
 * Decides, when the level-complete screen is enabled, whether the rating panel appears, by
 * comparing the stored level count with the count at the last asking. Rate stores a flag that
 * stops later asking, while Later only hides the panel.
 */
#include "game/frontend/RatingPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/frontend/AddsCalling.h"
#include "game/frontend/ads/AdGuard.h"

namespace game {

void RatingPrompt::registerType(engine::TypeRegistry& r) {
    r.add<RatingPrompt>("RatingPrompt")
        .field("Panel", &RatingPrompt::Panel)
        .field("AfterLevels", &RatingPrompt::AfterLevels)
        .op("Rate", &RatingPrompt::Rate)
        .op("Later", &RatingPrompt::Later);
}

void RatingPrompt::onEnable() {
    if (!Panel) return;
    engine::KeyValueStore& store = Util::Store();
    const int32_t done = store.getInt(Keys::UnlockedLevels);
    // With AfterLevels 3 and RatingAskedAt 0, the panel shows at 3 levels and 3 is stored; 5 is
    // then too early and 6 is due. Zero or less turns asking off.
    const bool due = AfterLevels > 0 && store.getInt(Keys::RateUs) != 1 && done >= AfterLevels &&
                     done >= store.getInt(Keys::RatingAskedAt) + AfterLevels;
    Panel->setActive(due);
    if (due) store.setInt(Keys::RatingAskedAt, done);
}

void RatingPrompt::Rate() {
    // Stored before the page is opened, so a failure there still counts as rated.
    Util::Store().setInt(Keys::RateUs, 1);
    if (Panel) Panel->setActive(false);
    AdGuard::run(
        log(), "RatingPrompt: the rating page was not opened", [] { AddsCalling::Show_Rating(); },
        &gameObject());
}

void RatingPrompt::Later() {
    if (Panel) Panel->setActive(false);
}

} // namespace game
