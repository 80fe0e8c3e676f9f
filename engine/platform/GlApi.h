#pragma once

// The OpenGL declarations of the platform: OpenGL 3.3 core on the desktop, linked
// straight against the system libGL/libOpenGL (Mesa exports every core entry point, so
// no loader is needed); OpenGL ES 3.0 (WebGL2) in the browser. Only the render layer's
// and the window's .cpp files include this.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

// ES 3.0 sets the draw buffers only as a list.
inline void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
// Desktop-only names, declared so code that skips them on ES still compiles.
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace engine::platform {

// The first lines of every shader: the language version and, for ES, the precisions.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* shaderPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* shaderPreamble = "#version 330 core\n";
#endif

} // namespace engine::platform
