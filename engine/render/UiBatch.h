#pragma once

#include "engine/math/Color.h"
#include "engine/render/Rect.h"

#include <cstddef>
#include <vector>

namespace engine {

class GpuResources;

// 2D quads gathered into one vertex buffer while they share a texture, drawn in one call.
// A batch whose quads are all opaque is drawn without blending (cheaper per pixel); one
// see-through quad makes the whole batch blend, which looks the same. Needs a GL context.
class UiBatch {
public:
    // Quads gathered before they are drawn anyway (keeps one upload bounded).
    static constexpr size_t MaxQuads = 4096;

    // Makes the vertex array and buffer, tracked by `resources`.
    void init(GpuResources& resources);
    // Whether a quad of `texture` can join the quads gathered (the same texture, and room).
    bool accepts(unsigned texture) const {
        return vertices_.empty() || (texture == texture_ && vertices_.size() < MaxQuads * 6);
    }
    void add(Rect screen, Rect uv, unsigned texture, Color tint, bool opaque);
    bool empty() const { return vertices_.empty(); }
    unsigned texture() const { return texture_; }
    bool opaque() const { return opaque_; }
    // Uploads and draws the quads with the program bound (blending as they need, left on
    // after) and empties the batch. Returns the triangles drawn.
    size_t draw();
    void clear() { vertices_.clear(); }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    std::vector<Vertex> vertices_;
    unsigned texture_ = 0;
    bool opaque_ = false;
    unsigned vertexArray_ = 0, vertexBuffer_ = 0;
};

} // namespace engine
