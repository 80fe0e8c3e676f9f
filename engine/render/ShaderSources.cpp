/*
 * Holds the GLSL bodies for meshes, shades, depth, sky, lines and the UI. The mesh, shade and
 * depth vertex mains use attributes and helper functions declared in the common vertex text, so
 * that text has to be joined in front of them; the sky, line and UI vertex texts declare their own
 * inputs and stand alone. Stages meet by name: an input of a fragment text needs an output of the
 * same name and type in its vertex text, and both need the same variant defines for the optional
 * ones to match.
 */
#include "engine/render/ShaderSources.h"

namespace engine {

// Mesh shaders come in variants chosen by #defines (SKINNED, TEXTURED, SHADOWS, FOG, LAMPS):
// a software rasteriser runs both sides of a branch, so features a draw does not use
// must not be in its shader at all.

// Skinning and the instance's model matrix, shared by the lit and the depth-only pass.
const char* const ShaderSources::MeshVertexCommon = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 aModel0;
layout(location = 7) in vec4 aModel1;
layout(location = 8) in vec4 aModel2;
layout(location = 9) in vec4 aModel3;
layout(location = 10) in vec4 aTint;

mat4 instanceModel() { return mat4(aModel0, aModel1, aModel2, aModel3); }

#ifdef SKINNED
// The joints sit in a uniform block: as plain uniforms 64 matrices alone would take all
// 256 vertex uniform vectors WebGL2 promises.
layout(std140) uniform Joints {
    mat4 uJoints[64];
};
uniform int uJointCount;
mat4 skinMatrix() {
    float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
    if (total < 1e-4) return mat4(1.0);
    uint last = uint(max(uJointCount - 1, 0));
    return (aWeights.x * uJoints[min(aJoints.x, last)] + aWeights.y * uJoints[min(aJoints.y, last)] +
            aWeights.z * uJoints[min(aJoints.z, last)] + aWeights.w * uJoints[min(aJoints.w, last)]) / total;
}
#else
mat4 skinMatrix() { return mat4(1.0); }
#endif
)";

// Skinning comes before the model matrix, so joint matrices work in the mesh's own space, while
// lamps, fog and the shadow offset work in world space. uLampCount must not exceed 4, the length
// of the lamp arrays. For a lamp of range 5, w is 1/25 = 0.04: at distance 2.5 the fade is 1 -
// 6.25 * 0.04 = 0.75, squared 0.5625; a surface facing away gets a fifth of that, 0.1125. A zero
// normal counts as fully facing the lamp and gets no shadow offset, which avoids dividing by zero.
const char* const ShaderSources::MeshVertexMain = R"(
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
#ifdef FOG
// Depth along the view axis: linear over a triangle, so it interpolates exactly.
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out float vFogDepth;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vShadow; // the sun's projection is orthographic: no division needed
#endif
#ifdef LAMPS
// Lamps light the vertices: a pixel only blends what its corners got, which keeps
// them almost free on a software rasteriser.
uniform int uLampCount;
uniform vec4 uLampPositions[4]; // xyz, and 1/range² in w
uniform vec3 uLampColors[4];
out vec3 vLamp;
#endif
void main() {
    mat4 model = instanceModel();
    mat4 skin = skinMatrix();
    vec4 world = model * (skin * vec4(aPosition, 1.0));
    // Normals go through the cofactor matrix (the inverse transpose up to scale), signed
    // so a mirroring model keeps them pointing out; a flattened model gives zero.
    mat3 m = mat3(model) * mat3(skin);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cross(m[1], m[2]));
    vNormal = (det < 0.0 ? -1.0 : 1.0) * (cofactor * aNormal);
#ifdef FOG
    vFogDepth = dot(world.xyz - uCameraPosition, uCameraForward);
#endif
    vColor = aColor * aTint;
    vUv = aUv;
#ifdef LAMPS
    float normalLength = length(vNormal);
    vec3 lamp = vec3(0.0);
    for (int i = 0; i < uLampCount; ++i) {
        vec3 toLamp = uLampPositions[i].xyz - world.xyz;
        float d2 = dot(toLamp, toLamp);
        // Smoothly to nothing at the range; surfaces facing away keep a little (bounce).
        float fade = max(1.0 - d2 * uLampPositions[i].w, 0.0);
        float facing = normalLength > 1e-6 ? max(dot(vNormal / normalLength, toLamp * inversesqrt(max(d2, 1e-4))), 0.0) : 1.0;
        lamp += uLampColors[i] * (fade * fade) * (0.2 + 0.8 * facing);
    }
    vLamp = lamp;
#endif
#ifdef SHADOWS
    // Sampling a little off the surface keeps lit faces from shadowing themselves.
    float len = length(vNormal);
    vec3 offset = len > 1e-6 ? vNormal / len * uShadowOffset : vec3(0.0);
    vShadow = (uShadowMatrix * vec4(world.xyz + offset, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The normal is rescaled per pixel because neither the cofactor matrix nor interpolation keeps it
// at unit length; a zero one falls back to straight up with full sun. uSunDirection points the way
// the light travels, hence the minus, and must have unit length. Shadows scale only the sun's
// part, so ambient and lamps still light a shaded pixel. Fog comes last, over the lit colour, and
// leaves alpha alone: with a range of 30 to 150, depth 60 gives 30/120, a quarter fog. The 1e-3
// floor guards against an empty range.
const char* const ShaderSources::MeshFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uBaseTexture;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;

float sunVisibility() {
    // One filtered comparison: the four nearest texels weighted by distance, a soft edge.
    // Outside the map the border reads as farthest depth, so everything there is lit.
    return mix(1.0, texture(uShadowMap, vShadow), uShadowStrength);
}
#endif
#ifdef FOG
in float vFogDepth;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#endif
#ifdef LAMPS
in vec3 vLamp;
#endif

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uBaseTexture, vUv);
#endif
    float len = length(vNormal);
    vec3 n = len > 1e-6 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float diffuse = len > 1e-6 ? max(dot(n, -uSunDirection), 0.0) : 1.0;
#ifdef SHADOWS
    diffuse *= sunVisibility();
#endif
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 light = ambient + uSunColor * diffuse;
#ifdef LAMPS
    light += vLamp;
#endif
    vec3 rgb = base.rgb * light;
#ifdef FOG
    float f = clamp((vFogDepth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    rgb = mix(rgb, uFogColor, f);
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// A shade multiplies the picture under it by its vertex colours (times the instance
// colour, whose alpha scales how strong it is). It fades out with depth, so far shades
// cost nothing a viewer could see and never darken the fog.
const char* const ShaderSources::ShadeVertexMain = R"(
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec2 uFogRange; // the depths over which shades fade to nothing
out vec3 vShade;
void main() {
    vec4 world = instanceModel() * vec4(aPosition, 1.0);
    float depth = dot(world.xyz - uCameraPosition, uCameraForward);
    float fade = clamp((depth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    vShade = mix(vec3(1.0), aColor.rgb * aTint.rgb, aTint.a * (1.0 - fade));
    gl_Position = uViewProjection * world;
}
)";

// The factor already includes strength and fade: colour 0.5 at strength 0.5 and no fade arrives as
// 0.75, and a fully faded shade as 1, which leaves a multiplied picture unchanged.
const char* const ShaderSources::ShadeFragmentShader = R"(
in vec3 vShade;
out vec4 fragColor;
void main() {
    fragColor = vec4(vShade, 1.0);
}
)";

// Has to place vertices just as MeshVertexMain does, or depth and visible surface would drift
// apart. A skinned mesh therefore needs SKINNED here too; without it, skinMatrix is the identity
// and the depth is that of the unposed mesh.
const char* const ShaderSources::DepthVertexMain = R"(
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (instanceModel() * (skinMatrix() * vec4(aPosition, 1.0)));
}
)";

// Depth is written by the fixed pipeline, so an empty main is enough, and with no colour output it
// suits a target that has only a depth attachment.
const char* const ShaderSources::DepthFragmentShader = R"(
void main() {}
)";

// A dome of unit radius around the eye, pushed to the far plane. The gradient is worked
// out at its vertices: each pixel only blends colours, which keeps the sky cheap.
const char* const ShaderSources::SkyVertexShader = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
    float y = aPosition.y;
    vColor = y >= 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, min(1.0, -y * 8.0));
    gl_Position = (uViewProjection * vec4(uCameraPosition + aPosition, 1.0)).xyww;
}
)";

// The xyww in the sky's vertex stage makes depth exactly 1 after the division. With depth testing
// on and a buffer cleared to 1, the sky therefore shows only under a comparison that accepts equal
// depths.
const char* const ShaderSources::SkyFragmentShader = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// There is no model matrix: the points must already be in the space uViewProjection starts from.
const char* const ShaderSources::LineVertexShader = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The colour is a uniform, so lines of different colours need separate draws.
const char* const ShaderSources::LineFragmentShader = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

// Positions are in the units of uViewport with the origin at the top left, so y is flipped for GL.
// With a viewport of 800 by 600, the point (200, 150) becomes (-0.5, 0.5). Neither side of the
// viewport may be zero. Every vertex gets the same depth, so depth cannot decide which of two
// overlapping elements is on top.
const char* const ShaderSources::UiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies all four channels, so its alpha fades a textured element as well,
// and opaque white shows the texture unchanged. Without TEXTURED no sampler is declared, and such
// draws need no texture bound.
const char* const ShaderSources::UiFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
#else
void main() {
    fragColor = vColor;
}
#endif
)";

} // namespace engine
