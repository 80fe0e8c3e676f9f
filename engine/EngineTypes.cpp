/*
 * Prepares an engine for use: component types go into its TypeRegistry, a CameraClearance becomes
 * the guard of its VirtualCameraRegistry, and loaders go into its AssetCache. registerEngine runs
 * these steps on one engine, and the other two functions do the work for a registry or a cache
 * passed in by the caller. The loaders are callbacks stored per asset type, so no asset file is
 * opened here; reading starts when a loader is called with a path and an error string. The
 * timeline loader also looks up the current engine at that moment.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/ModelAsset.h"
#include "engine/animation/ModelInstance.h"
#include "engine/animation/ModelNode.h"
#include "engine/animation/SkinnedMesh.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraClearance.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/ik/GrounderIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/LookAtIK.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/CameraBrain.h"
#include "engine/scene3d/DirectionalLight.h"
#include "engine/scene3d/MeshAsset.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/PointLight.h"
#include "engine/scene3d/SceneEnvironment.h"
#include "engine/scene3d/Sprite.h"
#include "engine/scene3d/SpriteRenderer.h"
#include "engine/scene3d/ViewCell.h"
#include "engine/scene3d/ViewPortal.h"
#include "engine/scene3d/VirtualCamera.h"
#include "engine/scene3d/VirtualCameraRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineTrackKinds.h"
#include "engine/ui/AxisButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/MobileOnly.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchButton.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/MotorbikeController.h"

namespace engine {

// Each class describes itself through its own static registerType, so this function holds nothing
// but the list. A new runtime component needs both that static function and a line here, or
// registerEngine leaves it out of the registry.
void registerEngineTypes(TypeRegistry& registry) {
    CanvasGroup::registerType(registry);
    MeshRenderer::registerType(registry);
    SpriteRenderer::registerType(registry);
    Camera::registerType(registry);
    VirtualCamera::registerType(registry);
    FreeLookCamera::registerType(registry);
    CameraBrain::registerType(registry);
    DirectionalLight::registerType(registry);
    PointLight::registerType(registry);
    ViewCell::registerType(registry);
    ViewPortal::registerType(registry);
    SceneEnvironment::registerType(registry);
    StateHook::registerType(registry);
    Animator::registerType(registry);
    FullBodyIK::registerType(registry);
    LookAtIK::registerType(registry);
    HandPoser::registerType(registry);
    GrounderIK::registerType(registry);
    ModelNode::registerType(registry);
    ModelInstance::registerType(registry);
    SkinnedMesh::registerType(registry);
    Rigidbody::registerType(registry);
    Collider::registerType(registry);
    BoxCollider::registerType(registry);
    SphereCollider::registerType(registry);
    CapsuleCollider::registerType(registry);
    MeshCollider::registerType(registry);
    NavMeshAgent::registerType(registry);
    NavMeshSurface::registerType(registry);
    CarController::registerType(registry);
    MotorbikeController::registerType(registry);
    RectTransform::registerType(registry);
    Canvas::registerType(registry);
    Image::registerType(registry);
    Text::registerType(registry);
    Selectable::registerType(registry);
    Button::registerType(registry);
    Slider::registerType(registry);
    Joystick::registerType(registry);
    TouchButton::registerType(registry);
    MobileOnly::registerType(registry);
    InputField::registerType(registry);
    OnScreenKeyboard::registerType(registry);
    PointerEvents::registerType(registry);
    AxisButton::registerType(registry);
    AudioSource::registerType(registry);
    PlayableDirector::registerType(registry);
}

// Call this before creating objects or loading assets, as the world benchmark does. The asset root
// may still be unset at this point: the benchmark sets it later, since a loader gets its file path
// only when it runs.
void registerEngine(Engine& engine) {
    registerEngineTypes(engine.types());
    // The guard is handed over as a plain address. Both objects come from the same engine, so two
    // engines do not share a guard.
    engine.get<VirtualCameraRegistry>().setGuard(&engine.get<CameraClearance>());
    registerEngineAssets(engine.get<AssetCache>());
}

// Loaders are keyed by the AssetType of each class. Whatever the concrete type, a loader is called
// with a path and an error string and hands back a shared pointer to the Asset base.
void registerEngineAssets(AssetCache& cache) {
    cache.registerLoader(AudioClip::AssetType, [](const std::filesystem::path& file, std::string& error) {
        // The wrap turns the concrete clip pointer into one to Asset, the form in which loaders
        // deliver. A null result stays null through it.
        return std::shared_ptr<Asset>(AudioClip::loadFile(file, error));
    });
    // This function and the next three already fit the loader's signature, so they are passed
    // directly without a lambda.
    cache.registerLoader(MeshAsset::AssetType, MeshAsset::loadFile);
    cache.registerLoader(ModelAsset::AssetType, ModelAsset::loadFile);
    cache.registerLoader(AnimatorController::AssetType, AnimatorController::loadFile);
    cache.registerLoader(Avatar::AssetType, Avatar::loadFile);
    cache.registerLoader(Sprite::AssetType, [](const std::filesystem::path& file, std::string& error) {
        return std::shared_ptr<Asset>(Sprite::load(file, error));
    });
    // Timelines read their tracks with the kinds the running engine knows,
    // the game's custom tracks included.
    cache.registerLoader(TimelineAsset::AssetType, [](const std::filesystem::path& file, std::string& error) {
        // The track kinds are looked up at load time instead of being captured at registration.
        // Kinds added after this function ran therefore count, but an engine must be current
        // whenever a timeline loads, and it is that engine's kinds that apply, whichever cache the
        // loader sits in.
        return std::shared_ptr<Asset>(
            TimelineAsset::loadFile(file, Engine::current().get<TimelineTrackKinds>(), error));
    });
    cache.registerLoader(Template::AssetType, [](const std::filesystem::path& file, std::string& error) {
        return std::shared_ptr<Asset>(Template::loadFile(file, error));
    });
}

} // namespace engine
