#pragma once

namespace engine {
class ScriptVerbs;
}

namespace game {

// The play-script verbs that know the game's names: `walk-to` steers the object tagged
// "Player" with the "Horizontal"/"Vertical" axes and holds "Run" to run.
void registerGameVerbs(engine::ScriptVerbs& verbs);

} // namespace game
