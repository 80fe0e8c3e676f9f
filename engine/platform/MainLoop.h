#pragma once

#include <functional>

namespace engine::platform {

// Plays `frame` until it returns false. On the desktop this is a plain loop that
// returns afterwards. In the browser each call comes from the page's animation-frame
// callback and this function never returns to its caller (whose locals stay alive,
// since the stack is not unwound); when `frame` returns false the page stops calling.
void runFrames(std::function<bool()> frame);

} // namespace engine::platform
