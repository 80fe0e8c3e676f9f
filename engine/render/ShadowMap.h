#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class GpuResources;

// The sun's depth image over the part of the world the camera sees up to a distance:
// a square orthographic view along the light, fitted around a sphere that holds that
// part of the view volume. The sphere keeps its size as the camera turns and the map's
// centre moves in steps of whole texels, so shadow edges stay still instead of crawling
// and small camera moves keep the same map.
class ShadowMap {
public:
    // Works out the light's view for a camera (its inverse view-projection) and a sun
    // travelling along `sunDirection`. No GL calls.
    void fit(const Mat4& inverseViewProjection, Vec3 sunDirection, float distance, int resolution);

    // Whether a sphere can throw a shadow into the fitted area (it may lie outside the
    // camera's view, towards the sun).
    bool reaches(Vec3 centre, float radius) const;
    // Whether a sphere may take a shadow: false when it lies wholly beside the map, where
    // every lookup reads the lit border (the filter and the sampling offset included).
    bool shades(Vec3 centre, float radius) const;

    // Adds bytes to a running FNV-1a key (start with MixStart): what went into a map.
    static constexpr std::uint64_t MixStart = 14695981039346656037ull;
    static std::uint64_t mix(std::uint64_t key, const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i)
            key = (key ^ p[i]) * 1099511628211ull;
        return key;
    }

    // World to light clip space, for drawing casters.
    const Mat4& lightViewProjection() const { return lightViewProjection_; }
    // World to shadow-map texture coordinates and depth (0..1), for sampling.
    const Mat4& textureMatrix() const { return textureMatrix_; }
    // World size of one texel.
    float texelSize() const { return texelSize_; }
    int resolution() const { return resolution_; }

    // GL side: makes (or resizes) the depth texture and framebuffer. The context must be current.
    bool prepare(GpuResources& resources);
    unsigned framebuffer() const { return framebuffer_; }
    unsigned depthTexture() const { return texture_; }

    // A second depth image of the same size holding only the casters that stay still, so
    // a pass where only moving casters changed starts from it instead of drawing all.
    // keepStill copies the map into it; restoreStill copies it back into the map. Both
    // leave no framebuffer bound.
    bool keepStill(GpuResources& resources);
    void restoreStill();

private:
    Mat4 lightView_;
    Mat4 lightViewProjection_;
    Mat4 textureMatrix_;
    Vec3 centreInLight_;
    float radius_ = 0;
    float nearDepth_ = 0, farDepth_ = 0;
    float texelSize_ = 0;
    int resolution_ = 1024;
    int allocated_ = 0;
    unsigned framebuffer_ = 0, texture_ = 0;
    unsigned stillFramebuffer_ = 0, stillTexture_ = 0;
    int stillAllocated_ = 0;
};

} // namespace engine
