#include "engine/render/ShadowMap.h"

#include "engine/math/Quat.h"
#include "engine/platform/Platform.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Makes `framebuffer` and its depth `texture` (created on first use) a square
// depth target of `size`; `setUp` sets the texture's sampling while it is bound.
// Whether the target is complete.
template <class SetUp>
bool makeDepthTarget(GpuResources& resources, GLuint& framebuffer, GLuint& texture, int size, SetUp setUp) {
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &texture);
        resources.track(GpuResources::Kind::Framebuffer, framebuffer);
        resources.track(GpuResources::Kind::Texture, texture);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    setUp();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void copyDepth(GLuint from, GLuint to, int size) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
// How far behind the fitted area (towards the sun) casters are still drawn.
constexpr float CasterReach = 100;
// How finely the map's area follows the camera (see fit).
constexpr float StepsPerRadius = 8;
} // namespace

void ShadowMap::fit(const Mat4& inverseViewProjection, Vec3 sunDirection, float distance, int resolution) {
    resolution_ = std::clamp(resolution, 64, 4096);
    distance = std::max(distance, 1.0f);
    Vec3 eye = inverseViewProjection.transformPoint({0, 0, -1});
    Vec3 farCentre = inverseViewProjection.transformPoint({0, 0, 1});
    Vec3 forward = (farCentre - eye).normalized();

    // The view volume from the eye out to `distance`: its far corners, and the smallest
    // sphere along the view axis that holds them and the eye.
    float lateral = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            Vec3 edge = inverseViewProjection.transformPoint({x, y, 1}) - eye;
            float along = Vec3::dot(edge, forward);
            if (along <= 1e-6f) continue;
            Vec3 corner = edge * (distance / along);
            lateral = std::max(lateral, (corner - forward * distance).length());
        }
    float z = std::min(distance, (distance * distance + lateral * lateral) / (2 * distance));
    Vec3 centre = eye + forward * z;
    radius_ = std::sqrt((distance - z) * (distance - z) + lateral * lateral);
    radius_ = std::max(radius_, z);
    // A fixed size per distance keeps texels the same size from frame to frame.
    radius_ = std::ceil(radius_);

    Vec3 dir = sunDirection.sqrLength() > 1e-12f ? sunDirection.normalized() : Vec3{0, -1, 0};
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
    lightView_ = Mat4::view({}, Quat::lookRotation(dir, up));
    Vec3 c = lightView_.transformPoint(centre);
    // The centre moves in steps of a whole number of texels, about an eighth of the
    // radius, and the map reaches that much further all round: the view's sphere stays
    // inside it, and a camera that moves a little keeps the same map (and the same
    // drawn casters) for many frames.
    const float padded = radius_ * (1 + 1.0f / StepsPerRadius);
    texelSize_ = 2 * padded / static_cast<float>(resolution_);
    const float step = std::max(1.0f, std::floor(radius_ / StepsPerRadius / texelSize_)) * texelSize_;
    c.x = std::round(c.x / step) * step;
    c.y = std::round(c.y / step) * step;
    c.z = std::round(c.z / step) * step;
    radius_ = padded;
    centreInLight_ = c;
    // The light looks down its -z: depth along the light is -z.
    nearDepth_ = -c.z - radius_ - CasterReach;
    farDepth_ = -c.z + radius_;
    Mat4 projection =
        Mat4::orthographic(c.x - radius_, c.x + radius_, c.y - radius_, c.y + radius_, nearDepth_, farDepth_);
    lightViewProjection_ = projection * lightView_;
    Mat4 bias;
    for (int i = 0; i < 3; ++i) {
        bias.at(i, i) = 0.5f;
        bias.at(i, 3) = 0.5f;
    }
    textureMatrix_ = bias * lightViewProjection_;
}

bool ShadowMap::reaches(Vec3 centre, float radius) const {
    Vec3 p = lightView_.transformPoint(centre);
    float reach = radius_ + radius;
    if (std::fabs(p.x - centreInLight_.x) > reach || std::fabs(p.y - centreInLight_.y) > reach) return false;
    float depth = -p.z;
    return depth + radius >= nearDepth_ && depth - radius <= farDepth_;
}

bool ShadowMap::shades(Vec3 centre, float radius) const {
    Vec3 p = lightView_.transformPoint(centre);
    // Lookups are offset by up to 1.5 texels and filter over the next texel.
    float reach = radius_ + radius + 4 * texelSize_;
    return std::fabs(p.x - centreInLight_.x) <= reach && std::fabs(p.y - centreInLight_.y) <= reach;
}

bool ShadowMap::prepare(GpuResources& resources) {
    if (allocated_ == resolution_ && framebuffer_) return true;
    bool complete = makeDepthTarget(resources, framebuffer_, texture_, resolution_, [] {
        // Hardware comparison with linear filtering: each lookup is already a 2x2 percentage test.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Beyond the map's edges the border is the farthest depth: no shadow there.
        // ES 3.0 has no border colour; there the edge texels carry on.
        if constexpr (platform::glesContext) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            const float border[4] = {1, 1, 1, 1};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    });
    allocated_ = complete ? resolution_ : 0;
    return complete;
}

bool ShadowMap::keepStill(GpuResources& resources) {
    if (!framebuffer_) return false;
    if (stillAllocated_ != resolution_ || !stillFramebuffer_) {
        bool complete = makeDepthTarget(resources, stillFramebuffer_, stillTexture_, resolution_, [] {
            // Only ever copied to and from: no filtering or comparison needed.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        });
        stillAllocated_ = complete ? resolution_ : 0;
        if (!complete) return false;
    }
    copyDepth(framebuffer_, stillFramebuffer_, resolution_);
    return true;
}

void ShadowMap::restoreStill() {
    copyDepth(stillFramebuffer_, framebuffer_, resolution_);
}

} // namespace engine
