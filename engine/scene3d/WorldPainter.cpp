#include "engine/scene3d/WorldPainter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/DirectionalLight.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/PointLight.h"
#include "engine/scene3d/SceneEnvironment.h"
#include "engine/scene3d/Sprite.h"
#include "engine/scene3d/ViewCell.h"
#include "engine/scene3d/ViewPortal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace engine {

namespace {

// Whether `t` is `root` or one of its descendants.
bool isUnder(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Joints may carry a skinned mesh well beyond its bind-pose bounds.
constexpr float SkinnedBoundsMargin = 2;

} // namespace

SceneLighting WorldPainter::lightingOf(const World& world, Vec3 eye) {
    SceneLighting lighting;
    if (DirectionalLight* sun = DirectionalLight::active(world)) {
        lighting.sunDirection = sun->transform().forward();
        lighting.sunColor = scaled(sun->color, std::max(0.0f, sun->intensity));
        lighting.shadows = sun->shadows;
        lighting.shadowDistance = sun->shadowDistance;
        lighting.shadowResolution = sun->shadowResolution;
        lighting.shadowStrength = sun->shadowStrength;
    }
    if (SceneEnvironment* env = SceneEnvironment::active(world)) {
        lighting.sky = env->sky;
        lighting.skyZenith = env->skyZenithColor;
        lighting.skyHorizon = env->skyHorizonColor;
        lighting.skyGround = env->skyGroundColor;
        lighting.ambientSky = env->ambientSkyColor;
        lighting.ambientGround = env->ambientGroundColor;
        lighting.fog = env->fog;
        lighting.fogColor = env->fogColor;
        lighting.fogStart = env->fogStart;
        lighting.fogEnd = env->fogEnd;
    }
    // The lamps nearest the camera (by how far it is inside or outside their reach).
    auto reach = [&](const SceneLighting::Lamp& l) { return Vec3::distance(eye, l.position) - l.range; };
    world.forEachComponent<PointLight>([&](PointLight& light) {
        if (!light.enabled() || !(light.range > 0) || !(light.intensity > 0)) return;
        SceneLighting::Lamp lamp{light.transform().position(), scaled(light.color, light.intensity),
                                 light.range};
        int at = lighting.lampCount;
        if (at == SceneLighting::MaxLamps) {
            if (reach(lamp) >= reach(lighting.lamps[SceneLighting::MaxLamps - 1])) return;
            at = SceneLighting::MaxLamps - 1;
        } else {
            ++lighting.lampCount;
        }
        for (; at > 0 && reach(lamp) < reach(lighting.lamps[static_cast<size_t>(at - 1)]); --at)
            lighting.lamps[static_cast<size_t>(at)] = lighting.lamps[static_cast<size_t>(at - 1)];
        lighting.lamps[static_cast<size_t>(at)] = lamp;
    });
    return lighting;
}

void WorldPainter::draw(World& world, Renderer& renderer, Vec2 viewportPixels) {
    drawn_ = 0;
    casters_ = 0;
    reused_ = false;
    items_.clear();
    opaque_.clear();
    translucent_.clear();
    shades_.clear();
    Camera* camera = Camera::drawing(world);
    if (!camera) {
        lastKey_ = 0;
        renderer.beginFrame(viewportPixels, Sky);
        return;
    }
    SceneLighting lighting = lightingOf(world, camera->transform().position());
    renderer.beginFrame(viewportPixels, lighting.sky ? lighting.skyGround : camera->clearColor);
    float aspect = viewportPixels.y > 0 ? viewportPixels.x / viewportPixels.y : 1.0f;
    Mat4 view = camera->viewMatrix();
    Mat4 projection = camera->projectionMatrix(aspect);
    renderer.setCamera(view, projection, Vec3{});
    renderer.setLighting(lighting);
    Frustum frustum(projection * view);

    Vec3 eye = camera->transform().position();
    // Fog is worked out from the depth along the view axis and is whole from its end on:
    // a mesh wholly beyond that shows nothing but the fog colour. Where that is also the
    // colour behind it (the sky's horizon, or the clear colour without a sky) the mesh is
    // invisible and is left out of the main view; it may still throw a shadow.
    Mat4 toWorld = view.inverse();
    Vec3 forward = (toWorld.transformPoint({0, 0, -1}) - toWorld.transformPoint({})).normalized();
    const Color behind = lighting.sky ? lighting.skyHorizon : camera->clearColor;
    const bool fogHides = lighting.fog && lighting.fogColor.r == behind.r &&
                          lighting.fogColor.g == behind.g && lighting.fogColor.b == behind.b;
    const float fogWhole = std::max(lighting.fogStart, lighting.fogEnd);
    const Transform* hidden = camera->hidden.get();
    gatherCells(world, eye, projection * view);
    renderer.setPortalView(portalView_.active() ? &portalView_ : nullptr);
    world.forEachComponent<MeshRenderer>([&](MeshRenderer& candidate) {
        MeshRenderer* mr = &candidate;
        if (!mr->enabled() || !(mr->color.a > 0)) return;
        if (hidden && isUnder(mr->transform(), *hidden)) return;
        float distance = Vec3::distance(eye, mr->transform().position());
        if (distance > camera->cullDistance(mr->gameObject().layer())) return;
        const Mesh* mesh = mr->mesh();
        if (!mesh) return;
        Item item{};
        item.renderer = mr;
        item.mesh = mesh;
        item.texture = mr->texture ? mr->texture->texture() : nullptr;
        item.model = mr->transform().localToWorldMatrix();
        Vec3 localCentre = (mesh->boundsMin() + mesh->boundsMax()) * 0.5f;
        item.centre = item.model.transformPoint(localCentre);
        item.radius = (mesh->boundsMax() - mesh->boundsMin()).length() * 0.5f * item.model.largestScale();
        if (!mr->skinJoints.empty()) item.radius *= SkinnedBoundsMargin;
        item.distance = distance;
        item.inView =
            frustum.intersectsSphere(item.centre, item.radius) &&
            !(fogHides && Vec3::dot(item.centre - eye, forward) - item.radius > fogWhole) &&
            (!mr->skinJoints.empty() ? portalView_.sees(item.centre, item.radius)
                                     : portalView_.sees(item.model, mesh->boundsMin(), mesh->boundsMax()));
        item.mirrored = (view * item.model).determinant3() < 0;
        items_.push_back(item);
    });

    // A world where nothing in view changed shows last frame's picture again. It is kept
    // once the same picture is drawn twice in a row, so a moving scene pays no copy.
    std::uint64_t key = frameKey(view, projection, lighting, viewportPixels, camera->clearColor);
    bool still = key == lastKey_;
    lastKey_ = key;
    reused_ = still && renderer.reuseWorld(key);
    if (reused_) {
        drawn_ = lastDrawn_;
        casters_ = lastCasters_;
        return;
    }

    if (renderer.fitShadows()) {
        // Animated characters, spinning props and bodies in motion change the map every
        // frame; the rest of the world rarely does. The two sets are keyed apart, so the
        // still one is drawn again only when it or the map's area changes. A caster counts
        // as moving when it is skinned or stands elsewhere than in the frame before; one
        // that comes to rest joins the still set again (a full redraw, once).
        casterItems_.clear();
        casterMoving_.clear();
        lastCasterPlaces_.swap(casterPlaces_);
        casterPlaces_.clear();
        std::uint64_t stillKey = ShadowMap::MixStart, movingKey = ShadowMap::MixStart;
        bool anyMoving = false;
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            if (!item.renderer->castShadows || item.renderer->shade || item.renderer->color.a < 1 ||
                !renderer.castsShadow(item.centre, item.radius) ||
                (item.renderer->skinJoints.empty() &&
                 !portalView_.shadowSeen(item.model, item.mesh->boundsMin(), item.mesh->boundsMax())))
                continue;
            const auto& joints = item.renderer->skinJoints;
            bool moving = !joints.empty();
            if (!moving) {
                casterPlaces_.push_back({item.renderer, item.model});
                auto last = std::lower_bound(
                    lastCasterPlaces_.begin(), lastCasterPlaces_.end(), item.renderer,
                    [](const CasterPlace& p, const MeshRenderer* r) { return p.renderer < r; });
                // One that was not there before starts as still.
                moving = last != lastCasterPlaces_.end() && last->renderer == item.renderer &&
                         std::memcmp(last->model.data(), item.model.data(), 16 * sizeof(float)) != 0;
            }
            casterItems_.push_back(i);
            casterMoving_.push_back(moving);
            anyMoving = anyMoving || moving;
            std::uint64_t& setKey = moving ? movingKey : stillKey;
            // The mesh by address and shape (a freed mesh's address may be reused).
            Vec3 shape[2] = {item.mesh->boundsMin(), item.mesh->boundsMax()};
            size_t triangles = item.mesh->triangleCount();
            setKey = ShadowMap::mix(setKey, &item.mesh, sizeof item.mesh);
            setKey = ShadowMap::mix(setKey, shape, sizeof shape);
            setKey = ShadowMap::mix(setKey, &triangles, sizeof triangles);
            setKey = ShadowMap::mix(setKey, item.model.data(), 16 * sizeof(float));
            if (!joints.empty()) setKey = ShadowMap::mix(setKey, joints.data(), joints.size() * sizeof(Mat4));
        }
        std::sort(casterPlaces_.begin(), casterPlaces_.end(),
                  [](const CasterPlace& a, const CasterPlace& b) { return a.renderer < b.renderer; });
        casters_ = static_cast<int>(casterItems_.size());
        auto drawCasters = [&](bool moving) {
            for (size_t k = 0; k < casterItems_.size(); ++k) {
                if (bool(casterMoving_[k]) != moving) continue;
                const Item& item = items_[casterItems_[k]];
                const auto& joints = item.renderer->skinJoints;
                renderer.drawShadowCaster(*item.mesh, item.model, joints.empty() ? nullptr : joints.data(),
                                          joints.size());
            }
        };
        const Renderer::ShadowDraw pass = renderer.beginShadowPass(stillKey, anyMoving ? movingKey : 0);
        if (pass == Renderer::ShadowDraw::All) {
            drawCasters(false);
            renderer.keepStillCasters();
        }
        if (pass != Renderer::ShadowDraw::Nothing) {
            drawCasters(true);
            renderer.endShadowPass();
        }
    }

    for (size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].inView) continue;
        if (items_[i].renderer->shade)
            shades_.push_back(i);
        else
            (items_[i].renderer->color.a < 1 ? translucent_ : opaque_).push_back(i);
    }
    drawOpaque(renderer);
    renderer.drawSky();
    for (size_t i : shades_) {
        renderer.drawShade(*items_[i].mesh, items_[i].model, items_[i].renderer->color);
        ++drawn_;
    }

    // Farthest first; equals keep their order (std::sort needs no buffer, unlike stable_sort).
    std::sort(translucent_.begin(), translucent_.end(), [&](size_t a, size_t b) {
        return items_[a].distance != items_[b].distance ? items_[a].distance > items_[b].distance : a < b;
    });
    for (size_t i : translucent_) {
        const Item& item = items_[i];
        const auto& joints = item.renderer->skinJoints;
        if (joints.empty())
            renderer.drawMesh(*item.mesh, item.model, item.renderer->color, item.texture);
        else
            renderer.drawSkinnedMesh(*item.mesh, item.model, item.renderer->color, joints.data(),
                                     joints.size(), item.texture);
        ++drawn_;
    }
    lastDrawn_ = drawn_;
    lastCasters_ = casters_;
    if (still) renderer.keepWorld(key);
}

void WorldPainter::gatherCells(const World& world, Vec3 eye, const Mat4& viewProjection) {
    portalView_.begin(viewProjection);
    portals_.clear();
    world.forEachComponent<ViewPortal>([&](ViewPortal& portal) {
        if (portal.enabled()) portals_.push_back(&portal);
    });
    world.forEachComponent<ViewCell>([&](ViewCell& cell) {
        if (!cell.enabled()) return;
        Mat4 toWorld = cell.transform().localToWorldMatrix();
        Vec3 p = toWorld.inverse().transformPoint(eye);
        bool inside = p.x >= cell.boundsMin.x && p.y >= cell.boundsMin.y && p.z >= cell.boundsMin.z &&
                      p.x <= cell.boundsMax.x && p.y <= cell.boundsMax.y && p.z <= cell.boundsMax.z;
        portalView_.addCell(toWorld, cell.boundsMin, cell.boundsMax, inside);
        for (const ViewPortal* portal : portals_)
            if (portal->cellName == cell.cellName &&
                portal->gameObject().parent() == cell.gameObject().parent())
                portalView_.addPortal(portal->transform().localToWorldMatrix(), portal->boundsMin,
                                      portal->boundsMax);
    });
}

std::uint64_t WorldPainter::frameKey(const Mat4& view, const Mat4& projection, const SceneLighting& l,
                                     Vec2 viewport, Color clear) const {
    std::uint64_t key = ShadowMap::MixStart;
    auto add = [&](const auto& value) { key = ShadowMap::mix(key, &value, sizeof value); };
    auto addColor = [&](Color c) {
        float v[4] = {c.r, c.g, c.b, c.a};
        add(v);
    };
    key = ShadowMap::mix(key, view.data(), 16 * sizeof(float));
    key = ShadowMap::mix(key, projection.data(), 16 * sizeof(float));
    add(viewport.x);
    add(viewport.y);
    addColor(clear);
    float numbers[] = {l.sunDirection.x, l.sunDirection.y, l.sunDirection.z, l.shadowDistance,
                       l.shadowStrength, l.fogStart,       l.fogEnd};
    add(numbers);
    int flags[] = {l.shadows, l.sky, l.fog, l.shadowResolution};
    add(flags);
    for (Color c :
         {l.sunColor, l.ambientSky, l.ambientGround, l.skyZenith, l.skyHorizon, l.skyGround, l.fogColor})
        addColor(c);
    add(l.lampCount);
    for (int i = 0; i < l.lampCount; ++i) {
        const SceneLighting::Lamp& lamp = l.lamps[static_cast<size_t>(i)];
        float v[4] = {lamp.position.x, lamp.position.y, lamp.position.z, lamp.range};
        add(v);
        addColor(lamp.color);
    }
    for (const Item& item : items_) {
        Vec3 shape[2] = {item.mesh->boundsMin(), item.mesh->boundsMax()};
        size_t triangles = item.mesh->triangleCount();
        add(item.mesh);
        add(shape);
        add(triangles);
        add(item.texture);
        key = ShadowMap::mix(key, item.model.data(), 16 * sizeof(float));
        addColor(item.renderer->color);
        add(item.renderer->castShadows);
        add(item.renderer->shade);
        const auto& joints = item.renderer->skinJoints;
        if (!joints.empty()) key = ShadowMap::mix(key, joints.data(), joints.size() * sizeof(Mat4));
    }
    return key;
}

void WorldPainter::drawOpaque(Renderer& renderer) {
    // Copies of one mesh with the same texture and handedness make one instanced run;
    // skinned meshes each make their own. Runs are drawn nearest first, so nearer
    // surfaces hide farther ones before their pixels are shaded.
    auto key = [&](size_t i) {
        const Item& item = items_[i];
        bool skinned = !item.renderer->skinJoints.empty();
        return std::make_tuple(skinned, item.mesh, item.texture, item.mirrored);
    };
    std::sort(opaque_.begin(), opaque_.end(), [&](size_t a, size_t b) {
        auto ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        return items_[a].distance < items_[b].distance;
    });
    runs_.clear();
    for (size_t begin = 0; begin < opaque_.size();) {
        size_t end = begin + 1;
        bool skinned = !items_[opaque_[begin]].renderer->skinJoints.empty();
        while (!skinned && end < opaque_.size() && key(opaque_[end]) == key(opaque_[begin]))
            ++end;
        runs_.push_back({begin, end, items_[opaque_[begin]].distance});
        begin = end;
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.distance < b.distance; });

    for (const Run& run : runs_) {
        const Item& first = items_[opaque_[run.begin]];
        const auto& joints = first.renderer->skinJoints;
        if (!joints.empty()) {
            renderer.drawSkinnedMesh(*first.mesh, first.model, first.renderer->color, joints.data(),
                                     joints.size(), first.texture);
        } else if (run.end - run.begin == 1) {
            renderer.drawMesh(*first.mesh, first.model, first.renderer->color, first.texture);
        } else {
            instances_.clear();
            for (size_t k = run.begin; k < run.end; ++k)
                instances_.push_back({items_[opaque_[k]].model, items_[opaque_[k]].renderer->color});
            renderer.drawMeshInstanced(*first.mesh, instances_.data(), instances_.size(), first.texture);
        }
        drawn_ += static_cast<int>(run.end - run.begin);
    }
}

} // namespace engine
