#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <vector>

namespace engine {

namespace {

GLuint compileShader(GLenum type, const std::string& defines, std::initializer_list<const char*> sources,
                     const char* name, std::string& error) {
    GLuint shader = glCreateShader(type);
    std::string head = platform::shaderPreamble + defines;
    std::vector<const char*> parts{head.c_str()};
    parts.insert(parts.end(), sources.begin(), sources.end());
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("cannot compile the ") + name + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

unsigned ShaderProgram::link(std::initializer_list<const char*> vertex, const char* fragment,
                             const char* name, std::string& error, const std::string& defines) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, defines, vertex, name, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, defines, {fragment}, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("cannot link the ") + name + " shader: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine
