#pragma once

// What the platform the engine was built for offers. The one place where the browser
// build and the desktop build differ by a compile-time switch; everything else asks here.
namespace engine::platform {

#if defined(__EMSCRIPTEN__)
// The page runs on one thread (no cross-origin isolation): work meant for a thread of
// its own runs on the main thread when it is needed.
inline constexpr bool hasThreads = false;
// The browser calls each frame from its animation-frame callback; the frame loop must
// not sleep to keep its beat.
inline constexpr bool hostPacesFrames = true;
// OpenGL ES 3.0 (WebGL2): no border colour on textures.
inline constexpr bool glesContext = true;
#else
inline constexpr bool hasThreads = true;
inline constexpr bool hostPacesFrames = false;
inline constexpr bool glesContext = false;
#endif

} // namespace engine::platform
