/*
 * Turns a set of diagnostics into text lines once, in show(), and paints those stored lines on
 * each draw(). show() empties the lines first, so an empty set hides the panel just as clear()
 * does, and draw() then returns before touching the renderer. Each message shown passes through
 * splitHint(), which gives the hint a line of its own.
 */
#include "engine/app/ProblemPanel.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
constexpr float PanelFont = 16;
} // namespace

void ProblemPanel::splitHint(const std::string& message, std::string& what, std::string& hint) {
    static constexpr std::array<std::string_view, 2> Marks = {"; did you mean", "; known:"};
    size_t at = std::string::npos;
    // npos is the largest size_t, so a mark that is absent never wins the minimum and the earliest
    // mark found makes the cut.
    for (std::string_view mark : Marks)
        at = std::min(at, message.find(mark));
    if (at == std::string::npos) {
        what = message;
        hint.clear();
        return;
    }
    what = message.substr(0, at);
    // Skips the "; " both marks begin with: "bad key; did you mean x" splits into "bad key" and
    // "did you mean x".
    hint = message.substr(at + 2);
}

void ProblemPanel::show(const Diagnostics& problems) {
    lines_.clear();
    if (problems.empty()) return;
    lines_.push_back(std::to_string(problems.count()) +
                     " content problem(s): nothing was reloaded; save the file again once it is fixed");
    size_t shown = 0;
    for (const Diagnostic& d : problems.all()) {
        if (shown++ == MaxShown) break;
        std::string what, hint;
        splitHint(d.message, what, hint);
        lines_.push_back(d.file + (d.path.empty() ? std::string() : "  " + d.path));
        lines_.push_back(std::string("    ") + (d.severity == Severity::Warning ? "warning: " : "") + what);
        if (!hint.empty()) lines_.push_back("    hint: " + hint);
    }
    if (problems.count() > MaxShown)
        lines_.push_back("... and " + std::to_string(problems.count() - MaxShown) + " more");
}

void ProblemPanel::draw(Renderer& renderer, float width) const {
    if (lines_.empty()) return;
    std::string body;
    for (size_t i = 0; i < lines_.size(); ++i)
        body += (i ? "\n" : "") + lines_[i];
    Vec2 size = renderer.measureText(body, PanelFont);
    float w = std::min(width - 16, size.x + 24);
    renderer.beginUi();
    renderer.setClip(std::nullopt);
    renderer.fillRect({8, 8, w, size.y + 16}, {0.35f, 0.02f, 0.02f, 0.85f});
    renderer.drawText({20, 16, w - 16, size.y + 4}, body, PanelFont, Color::white(), {}, false);
}

} // namespace engine
