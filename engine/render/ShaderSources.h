#pragma once

namespace engine {

// The GLSL texts of the renderer's programs (GLSL 3.30 core; the version line and the
// variant #defines are put in front when they are compiled, see ShaderProgram).
class ShaderSources {
public:
    // Vertex attribute locations shared by the mesh and shadow programs.
    enum Attribute : unsigned {
        Position = 0,
        Normal = 1,
        Uv = 2,
        VertexColor = 3,
        Joints = 4,
        Weights = 5,
        InstanceModel = 6, // four columns: 6..9
        InstanceColor = 10,
    };

    static const char* const MeshVertexCommon;
    static const char* const MeshVertexMain;
    static const char* const MeshFragmentShader;
    static const char* const ShadeVertexMain;
    static const char* const ShadeFragmentShader;
    static const char* const DepthVertexMain;
    static const char* const DepthFragmentShader;
    static const char* const SkyVertexShader;
    static const char* const SkyFragmentShader;
    static const char* const LineVertexShader;
    static const char* const LineFragmentShader;
    static const char* const UiVertexShader;
    static const char* const UiFragmentShader;
};

} // namespace engine
