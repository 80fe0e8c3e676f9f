#pragma once

// OpenGL 3.3 core declarations, linked straight against the system libGL/libOpenGL
// (Mesa exports every core entry point, so no loader is needed). Only the render
// layer's .cpp files include this.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
