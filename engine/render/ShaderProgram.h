#pragma once

#include <initializer_list>
#include <string>

namespace engine {

// Builds GL programs from GLSL texts.
class ShaderProgram {
public:
    // The uniform vectors every OpenGL ES 3.0 (WebGL2) device has for a vertex shader.
    static constexpr int PortableUniformVectors = 256;

    // Compiles the vertex texts (joined in order) and the fragment text, each after
    // "#version 330 core" and `defines`, and links them. 0 and a reason naming the
    // program in `error` when either does not compile, they do not link, or the program's
    // plain uniforms take more than PortableUniformVectors (it would then link here and
    // fail on a phone at the minimum).
    static unsigned link(std::initializer_list<const char*> vertex, const char* fragment, const char* name,
                         std::string& error, const std::string& defines = {});

    // The vectors the active uniforms of a linked program take outside uniform blocks,
    // counted as the GLSL ES packing rules do (a matrix is a vector per column, an array
    // one per element); samplers are left out. Vertex and fragment uniforms are counted
    // together, so the figure is an upper bound for each stage.
    static int uniformVectors(unsigned program);
};

} // namespace engine
