/*
 * Tracks GL names from creation to deletion so that their holders can drop them without a current
 * context. track puts a name in live_, Handles::reset moves it to released_ through release, and
 * deleteReleased or deleteAll finally passes it to GL. Handles reach their owner through a weak
 * pointer, so they do not keep it alive.
 */
#include "engine/render/GpuResources.h"

#include "engine/render/Gl.h"

namespace engine {

GpuResources::Handles& GpuResources::Handles::operator=(const Handles& other) {
    // The object now holds different data, so whatever was uploaded no longer matches.
    if (this != &other) reset();
    return *this;
}

GpuResources::Handles::Handles(Handles&& other) noexcept
    : vertexArray(other.vertexArray), vertexBuffer(other.vertexBuffer), indexBuffer(other.indexBuffer),
      texture(other.texture), owner_(std::move(other.owner_)) {
    // Zeroed so that the source's destructor does not release names that now belong to this
    // object.
    other.vertexArray = other.vertexBuffer = other.indexBuffer = other.texture = 0;
    other.owner_.reset();
}

GpuResources::Handles& GpuResources::Handles::operator=(Handles&& other) noexcept {
    if (this == &other) return *this;
    // The names held so far go back to their owner before they are overwritten; otherwise they
    // would stay in live_ until deleteAll.
    reset();
    vertexArray = other.vertexArray;
    vertexBuffer = other.vertexBuffer;
    indexBuffer = other.indexBuffer;
    texture = other.texture;
    owner_ = std::move(other.owner_);
    other.vertexArray = other.vertexBuffer = other.indexBuffer = other.texture = 0;
    other.owner_.reset();
    return *this;
}

bool GpuResources::Handles::ownedBy(const std::shared_ptr<GpuResources>& resources) const {
    // The null test matters: an expired owner locks to null and would compare equal to null
    // `resources`.
    return resources && owner_.lock() == resources;
}

void GpuResources::Handles::reset() {
    // When the owner is gone, the names are simply forgotten.
    if (auto owner = owner_.lock()) {
        if (vertexArray) owner->release(Kind::VertexArray, vertexArray);
        if (vertexBuffer) owner->release(Kind::Buffer, vertexBuffer);
        if (indexBuffer) owner->release(Kind::Buffer, indexBuffer);
        if (texture) owner->release(Kind::Texture, texture);
    }
    vertexArray = vertexBuffer = indexBuffer = texture = 0;
    owner_.reset();
}

void GpuResources::track(Kind kind, unsigned name) {
    // GL uses 0 for "no object", so it is not tracked.
    if (name) live_[static_cast<size_t>(kind)].insert(name);
}

void GpuResources::release(Kind kind, unsigned name) {
    auto k = static_cast<size_t>(kind);
    // Queued only if the erase found it, so releasing a name twice queues it once.
    if (live_[k].erase(name)) released_[k].push_back(name);
}

void GpuResources::deleteNames(Kind kind, const std::vector<unsigned>& names) {
    if (names.empty()) return;
    auto count = static_cast<GLsizei>(names.size());
    switch (kind) {
    case Kind::Buffer:
        glDeleteBuffers(count, names.data());
        break;
    case Kind::VertexArray:
        glDeleteVertexArrays(count, names.data());
        break;
    case Kind::Texture:
        glDeleteTextures(count, names.data());
        break;
    case Kind::Framebuffer:
        glDeleteFramebuffers(count, names.data());
        break;
    }
}

void GpuResources::deleteReleased() {
    for (size_t k = 0; k < released_.size(); ++k) {
        // The index is the Kind's numeric value, so both arrays need one slot per enumerator.
        deleteNames(static_cast<Kind>(k), released_[k]);
        released_[k].clear();
    }
}

void GpuResources::deleteAll() {
    deleteReleased();
    for (size_t k = 0; k < live_.size(); ++k) {
        deleteNames(static_cast<Kind>(k), std::vector<unsigned>(live_[k].begin(), live_[k].end()));
        live_[k].clear();
    }
}

// Names waiting in released_ are not counted, although GL still holds them.
size_t GpuResources::liveCount() const {
    size_t n = 0;
    for (const auto& set : live_)
        n += set.size();
    return n;
}

} // namespace engine
