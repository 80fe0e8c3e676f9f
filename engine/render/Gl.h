#pragma once

// The platform's OpenGL declarations. Only the render layer's .cpp files include this.
#include "engine/platform/GlApi.h"
