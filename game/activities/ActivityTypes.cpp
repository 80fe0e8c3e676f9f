/*
 * Registers a group of activity types by passing one registry to each class's registerType in
 * turn. registerGameTypes calls it right after the toolkit types.
 */
#include "game/activities/ActivityTypes.h"

#include "game/activities/ColorPickerBySliders.h"
#include "game/activities/NameTag.h"
#include "game/activities/TemplateQuestions1.h"
#include "game/activities/TestTemplate1.h"
#include "game/activities/audioControl.h"
#include "game/activities/ballThrowController.h"
#include "game/activities/balloonMovement.h"
#include "game/activities/dogSelection.h"
#include "game/activities/extraTask.h"
#include "game/activities/fuggooScript.h"
#include "game/activities/hairSelection.h"
#include "game/activities/overAnim.h"
#include "game/activities/tapBalloom.h"
#include "game/activities/timer.h"

namespace game {

// Other classes of this folder, such as aiHerd and the chase hooks, are registered by
// registerGameTypes directly, so look there too before adding one.
void registerActivityTypes(engine::TypeRegistry& registry) {
    // The quiz panel registered next keeps its questions as references to this type.
    TemplateQuestions1::registerType(registry);
    TestTemplate1::registerType(registry);
    ballThrowController::registerType(registry);
    balloonMovement::registerType(registry);
    fuggooScript::registerType(registry);
    tapBalloom::registerType(registry);
    hairSelection::registerType(registry);
    dogSelection::registerType(registry);
    ColorPickerBySliders::registerType(registry);
    timer::registerType(registry);
    overAnim::registerType(registry);
    extraTask::registerType(registry);
    audioControl::registerType(registry);
    NameTag::registerType(registry);
}

} // namespace game
