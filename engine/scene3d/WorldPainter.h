#pragma once

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/PortalView.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLighting.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;
class Texture;
class ViewPortal;
class World;

// Draws the 3D world from the drawing camera (Camera::drawing): clears to its clear
// colour, lights the world with the active DirectionalLight and SceneEnvironment, and
// draws every enabled MeshRenderer on an active object within its layer's cull distance
// and inside the camera's view, leaving out what lies wholly in whole fog of the
// colour behind it (see draw) and what ViewCells hide (see PortalView): from inside one,
// what neither reaches into it nor shows through its doorways; from outside, what lies
// wholly within one and does not show through a doorway. The sun's shadow map is drawn first from every mesh
// that can throw a shadow into view. Opaque meshes go front to back, one draw call for
// all copies of a mesh that share a texture; then the sky fills what is left; then the
// shades (soft contact shadows) darken what they lie on; then see-through meshes far
// to near so they blend over what is behind them. Without a
// camera only the sky colour is cleared.
class WorldPainter {
public:
    static constexpr Color Sky{0.53f, 0.70f, 0.88f, 1};

    void draw(World& world, Renderer& renderer, Vec2 viewportPixels);

    // Meshes drawn by the last draw (each instance counted).
    int drawnCount() const { return drawn_; }
    // Meshes that throw a shadow in the last frame (drawn into its map, or kept from the
    // frame before when nothing changed).
    int shadowCasterCount() const { return casters_; }

    // Whether the last draw showed the picture kept from the frame before (nothing in
    // view changed) instead of drawing.
    bool reusedLastFrame() const { return reused_; }

    // The lighting the world's sun, environment and lamps give (defaults without them);
    // of many lamps, those nearest `eye`.
    static SceneLighting lightingOf(const World& world, Vec3 eye = {});

private:
    struct Item {
        MeshRenderer* renderer;
        const Mesh* mesh;
        const Texture* texture;
        Mat4 model;
        Vec3 centre;
        float radius;
        float distance;
        bool inView;
        bool mirrored;
    };
    struct Run {
        size_t begin, end;
        float distance;
    };
    void drawOpaque(Renderer& renderer);
    // Sets the portal view to the ViewCells and what their portals show.
    void gatherCells(const World& world, Vec3 eye, const Mat4& viewProjection);
    std::uint64_t frameKey(const Mat4& view, const Mat4& projection, const SceneLighting& lighting,
                           Vec2 viewport, Color clear) const;

    std::vector<Item> items_; // reused every frame
    PortalView portalView_;
    std::vector<const ViewPortal*> portals_; // reused every frame
    std::vector<size_t> opaque_;             // indexes into items_
    std::vector<size_t> translucent_;
    std::vector<size_t> shades_;
    std::vector<size_t> casterItems_;
    std::vector<char> casterMoving_; // per caster item: in the moving set
    struct CasterPlace {
        const MeshRenderer* renderer;
        Mat4 model;
    };
    // Where each unskinned caster stood this frame and the frame before, by renderer.
    std::vector<CasterPlace> casterPlaces_, lastCasterPlaces_;
    std::vector<Run> runs_;
    std::vector<MeshInstance> instances_;
    int drawn_ = 0;
    int casters_ = 0;
    std::uint64_t lastKey_ = 0;
    bool reused_ = false;
    int lastDrawn_ = 0, lastCasters_ = 0;
};

} // namespace engine
