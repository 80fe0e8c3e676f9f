#include "engine/scene3d/WorldPainter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/MeshRenderer.h"

#include <algorithm>

namespace engine {

void WorldPainter::draw(World& world, Renderer& renderer, Vec2 viewportPixels) {
    drawn_ = 0;
    translucent_.clear();
    Camera* camera = Camera::drawing(world);
    if (!camera) {
        renderer.beginFrame(viewportPixels, Sky);
        return;
    }
    renderer.beginFrame(viewportPixels, camera->clearColor);
    float aspect = viewportPixels.y > 0 ? viewportPixels.x / viewportPixels.y : 1.0f;
    renderer.setCamera(camera->viewMatrix(), camera->projectionMatrix(aspect), Vec3{});

    Vec3 eye = camera->transform().position();
    auto drawOne = [&](MeshRenderer& mr) {
        if (const Mesh* mesh = mr.mesh()) {
            if (mr.skinJoints.empty())
                renderer.drawMesh(*mesh, mr.transform().localToWorldMatrix(), mr.color);
            else
                renderer.drawSkinnedMesh(*mesh, mr.transform().localToWorldMatrix(), mr.color,
                                         mr.skinJoints.data(), mr.skinJoints.size());
            ++drawn_;
        }
    };
    for (MeshRenderer* mr : world.findAll<MeshRenderer>()) {
        if (!mr->enabled() || mr->color.a <= 0) continue;
        float distance = Vec3::distance(eye, mr->transform().position());
        if (distance > camera->cullDistance(mr->gameObject().layer())) continue;
        if (mr->color.a < 1)
            translucent_.push_back({mr, distance});
        else
            drawOne(*mr);
    }
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
    for (const Translucent& t : translucent_)
        drawOne(*t.renderer);
}

} // namespace engine
