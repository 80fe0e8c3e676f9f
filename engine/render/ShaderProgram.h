#pragma once

#include <initializer_list>
#include <string>

namespace engine {

// Builds GL programs from GLSL texts.
class ShaderProgram {
public:
    // Compiles the vertex texts (joined in order) and the fragment text, each after
    // "#version 330 core" and `defines`, and links them. 0 and a reason naming the
    // program in `error` when either does not compile or they do not link.
    static unsigned link(std::initializer_list<const char*> vertex, const char* fragment, const char* name,
                         std::string& error, const std::string& defines = {});
};

} // namespace engine
