/*
 * Turns GLSL texts into a linked program, or into 0 and a message. Linking compiles the vertex
 * stage, then the fragment stage, joins them and finally measures the uniforms, since the active
 * ones are known only after a successful link. Each failure deletes the GL objects made so far, so
 * the caller owns nothing but a program that is returned.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

#include <vector>

namespace engine {

namespace {

GLuint compileShader(GLenum type, const std::string& defines, std::initializer_list<const char*> sources,
                     const char* name, std::string& error) {
    GLuint shader = glCreateShader(type);
    // The parts array holds a pointer into this string, so it must live until glShaderSource has
    // copied the texts. The null length array there means every part is read up to its terminating
    // zero.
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
    // Attached shaders are only marked for deletion; GL frees them when the program goes, so
    // deleting them here covers both outcomes of the link.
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
    int vectors = uniformVectors(program);
    if (vectors > PortableUniformVectors) {
        error = std::string("the ") + name + " shader uses " + std::to_string(vectors) +
                " uniform vectors; at most " + std::to_string(PortableUniformVectors) +
                " are there on every device (put large arrays in a uniform block)";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A plain mat4 array of 64 counts 4 * 64 = 256 and just fits the limit in link; one more vec4
// makes 257 and is rejected.
int ShaderProgram::uniformVectors(unsigned program) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int vectors = 0;
    for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
        GLint block = -1;
        // GL reports block index -1 for a uniform outside any block; members of a block do not
        // draw on this budget.
        glGetActiveUniformsiv(program, 1, &i, GL_UNIFORM_BLOCK_INDEX, &block);
        if (block != -1) continue;
        GLint size = 0;
        GLenum type = 0;
        char name[128];
        glGetActiveUniform(program, i, sizeof name, nullptr, &size, &type, name);
        int columns = 1;
        switch (type) {
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT2x3:
        case GL_FLOAT_MAT2x4:
            columns = 2;
            break;
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT3x2:
        case GL_FLOAT_MAT3x4:
            columns = 3;
            break;
        case GL_FLOAT_MAT4:
        case GL_FLOAT_MAT4x2:
        case GL_FLOAT_MAT4x3:
            columns = 4;
            break;
        // Zero columns make samplers add nothing, whatever their array size.
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_ARRAY:
            columns = 0;
            break;
        default:
            break;
        }
        // For a uniform that is not an array, size is 1, so scalars and vectors of any width cost
        // one vector.
        vectors += columns * size;
    }
    return vectors;
}

} // namespace engine
