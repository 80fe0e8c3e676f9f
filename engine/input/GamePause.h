#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// Holds the game still under whatever covers it: a full-screen ad, the pause menu.
// While any hold is taken no game time passes (animations, routines, physics and
// countdowns stand), the game reads idle input (the UI on top still gets the
// pointer), and every sound is ducked. Holds are counted per reason, so an ad shown
// over the open pause menu and closed again leaves the game paused by the menu.
class GamePause {
public:
    explicit GamePause(Engine& engine);

    void hold(std::string_view reason);
    // Drops one hold of `reason`; nothing when it holds none.
    void release(std::string_view reason);
    bool paused() const { return !holds_.empty(); }
    bool heldBy(std::string_view reason) const;

    // The level sounds play at while paused.
    static constexpr float DuckLevel = 0.3f;

private:
    void apply();

    Engine& engine_;
    std::map<std::string, int, std::less<>> holds_;
};

} // namespace engine
