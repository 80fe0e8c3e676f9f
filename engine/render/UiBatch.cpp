/*
 * Gathers textured, tinted rectangles as triangles on the CPU and sends them to GL in one draw.
 * add checks neither texture nor room, so a caller asks accepts first and calls draw before
 * switching texture. draw empties the list, and an empty list makes the next add decide blending
 * afresh. init must have run before the first draw.
 */
#include "engine/render/UiBatch.h"

#include "engine/render/Gl.h"
#include "engine/render/GpuResources.h"

#include <cstddef>

namespace engine {

void UiBatch::init(GpuResources& resources) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    resources.track(GpuResources::Kind::VertexArray, vertexArray_);
    resources.track(GpuResources::Kind::Buffer, vertexBuffer_);
    // The vertex array records these pointers, so draw only has to bind it. Locations 0, 1 and 2
    // must agree with the bound program's inputs.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

void UiBatch::add(Rect screen, Rect uv, unsigned texture, Color tint, bool opaque) {
    // Once false, the flag stays false until the batch empties: true, false, true gives false.
    opaque_ = vertices_.empty() ? opaque : opaque_ && opaque;
    texture_ = texture;
    Vertex topLeft{screen.x, screen.y, uv.x, uv.y, tint.r, tint.g, tint.b, tint.a};
    Vertex bottomLeft{screen.x, screen.yMax(), uv.x, uv.yMax(), tint.r, tint.g, tint.b, tint.a};
    Vertex topRight{screen.xMax(), screen.y, uv.xMax(), uv.y, tint.r, tint.g, tint.b, tint.a};
    Vertex bottomRight{screen.xMax(), screen.yMax(), uv.xMax(), uv.yMax(), tint.r, tint.g, tint.b, tint.a};
    // Two triangles sharing one diagonal; these six vertices are the 6 in accepts.
    vertices_.insert(vertices_.end(), {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight});
}

size_t UiBatch::draw() {
    if (vertices_.empty()) return 0;
    if (opaque_)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // GL copies the data during this call, so clearing vertices_ below is harmless.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glEnable(GL_BLEND);
    size_t triangles = vertices_.size() / 3;
    vertices_.clear();
    return triangles;
}

} // namespace engine
