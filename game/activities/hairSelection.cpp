/*
 * Keeps the browsed hair style apart from the stored one. onEnable loads the stored index,
 * changeHair moves only currentIndex, and selectHair writes it back; the objects themselves are
 * switched in show.
 */
#include "game/activities/hairSelection.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"

namespace game {

// Hides the whole list before showing one entry, so an index outside the list leaves no style
// visible.
void hairSelection::show(int32_t index) {
    for (auto& style : hair)
        if (style) style->setActive(false);
    if (index >= 0 && static_cast<size_t>(index) < hair.size() && hair[static_cast<size_t>(index)])
        hair[static_cast<size_t>(index)]->setActive(true);
}

void hairSelection::onEnable() {
    currentIndex = Util::Store().getInt(Keys::hairIndex);
    show(currentIndex);
}

void hairSelection::changeHair(int32_t x) {
    currentIndex += x;
    int32_t last = static_cast<int32_t>(hair.size()) - 1;
    // With 3 styles, stepping 1 up from 2 gives 0 and stepping 1 down from 0 gives 2.
    if (currentIndex > last)
        currentIndex = 0;
    else if (currentIndex < 0)
        currentIndex = last;
    show(currentIndex);
}

void hairSelection::selectHair() {
    Util::Store().setInt(Keys::hairIndex, currentIndex);
}

// Shows the stored style but leaves currentIndex alone.
void hairSelection::updateDress() {
    show(Util::Store().getInt(Keys::hairIndex));
}

void hairSelection::registerType(engine::TypeRegistry& registry) {
    registry.add<hairSelection>("hairSelection")
        .field("hair", &hairSelection::hair)
        .op<int32_t>("changeHair", &hairSelection::changeHair)
        .op("selectHair", &hairSelection::selectHair)
        .op("updateDress", &hairSelection::updateDress);
}

} // namespace game
