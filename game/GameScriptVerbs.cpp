/*
 * Adds one verb to the caller's table, built from four names.
 */
#include "game/GameScriptVerbs.h"

#include "engine/app/ScriptVerbs.h"

namespace game {

void registerGameVerbs(engine::ScriptVerbs& verbs) {
    verbs.add(engine::walkToVerb({"Player", "Horizontal", "Vertical", "Run"}));
}

} // namespace game
