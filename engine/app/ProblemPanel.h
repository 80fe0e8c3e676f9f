#pragma once

#include "engine/assets/Diagnostics.h"

#include <string>
#include <vector>

namespace engine {

class Renderer;

// The content problems a reload found, on screen over the game until a save fixes them:
// for each one the file and JSON pointer, the message, and the hint when the message
// carries one ("did you mean ...", "known: ...").
class ProblemPanel {
public:
    // Problems beyond this many are counted in a last line.
    static constexpr size_t MaxShown = 8;

    void show(const Diagnostics& problems);
    void clear() { lines_.clear(); }
    bool visible() const { return !lines_.empty(); }
    // The panel's lines, top to bottom (what draw() shows).
    const std::vector<std::string>& lines() const { return lines_; }

    // A message split into what is wrong and the hint that follows it ("" when none).
    static void splitHint(const std::string& message, std::string& what, std::string& hint);

    // After the UI, so it is on top; window coordinates.
    void draw(Renderer& renderer, float width) const;

private:
    std::vector<std::string> lines_;
};

} // namespace engine
