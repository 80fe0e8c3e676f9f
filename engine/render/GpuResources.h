#pragma once

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

// The GL object names one Renderer created. Meshes and Textures are plain data that may
// be built before any context exists and may outlive the renderer, so they never delete
// GL objects themselves: they hand their names back here, and the renderer deletes them
// at the start of the next frame with its context current. When the renderer goes, it
// deletes everything it still tracks and the handles it gave out turn stale (they upload
// again if another renderer draws them). Single-threaded, like the rest of the renderer.
class GpuResources {
public:
    enum class Kind { Buffer, VertexArray, Texture, Framebuffer };

    // GL names held by one Mesh or Texture. A copy starts empty (the copy uploads its
    // own), and destruction returns the names to their renderer if it still exists.
    class Handles {
    public:
        Handles() = default;
        Handles(const Handles&) {}
        Handles& operator=(const Handles& other);
        Handles(Handles&& other) noexcept;
        Handles& operator=(Handles&& other) noexcept;
        ~Handles() { reset(); }

        bool ownedBy(const std::shared_ptr<GpuResources>& resources) const;
        void adopt(const std::shared_ptr<GpuResources>& resources) { owner_ = resources; }
        void reset();

        unsigned vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, texture = 0;

    private:
        std::weak_ptr<GpuResources> owner_;
    };

    GpuResources() = default;
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    void track(Kind kind, unsigned name);
    // Marks a name for deletion; unknown names (already deleted) are ignored.
    void release(Kind kind, unsigned name);
    // These two call GL: the owning context must be current.
    void deleteReleased();
    void deleteAll();

    size_t liveCount() const;

private:
    static void deleteNames(Kind kind, const std::vector<unsigned>& names);

    std::array<std::unordered_set<unsigned>, 4> live_;
    std::array<std::vector<unsigned>, 4> released_;
};

} // namespace engine
