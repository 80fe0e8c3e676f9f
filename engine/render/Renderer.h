#pragma once

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Font.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ImageFill.h"
#include "engine/render/Mesh.h"
#include "engine/render/PortalView.h"
#include "engine/render/Rect.h"
#include "engine/render/RichText.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct RenderStats {
    int drawCalls = 0;        // GL draw calls since beginFrame (shadow pass included)
    long triangles = 0;       // triangles those calls drew (each instance counted)
    int textLayouts = 0;      // drawText layouts computed since beginFrame (cache misses)
    int textRasterized = 0;   // text runs rendered to new images since beginFrame (cache misses)
    size_t textCacheSize = 0; // text run images kept for later frames
};

// One mesh of an instanced draw: where it is and its base colour.
struct MeshInstance {
    Mat4 model;
    Color color = Color::white();
};

// Immediate-mode OpenGL 3.3 renderer. Each frame: beginFrame, then 3D (setCamera,
// setLighting, optionally the shadow pass, drawMesh, drawSky, drawLines), then beginUi
// and 2D calls, then endFrame (or saveScreenshot) and Window::present.
// 3D draws happen in call order. 2D quads are gathered into one vertex buffer and drawn
// together while they share a texture, blending and clip; endFrame draws what is left.
// Text layouts and run images are cached by content, so a steady frame neither lays out
// nor rasterises text again; entries unused for a few seconds are dropped. Needs the
// Window's context current for its whole life.
class Renderer {
public:
    // Compiles the shaders and opens the default font. Returns nullptr and a reason when
    // no GL context is current, a shader does not build or the font is missing.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Links every variant of the mesh and shadow shaders now instead of at their first
    // draw. False and the first failure's reason when one does not build.
    bool linkAllPrograms(std::string& error);

    // Sets the viewport (drawable pixels), clears colour and depth and removes the clip.
    void beginFrame(Vec2 viewportPixels, Color clear);

    // View and projection as OpenGL expects (see Mat4::view, Mat4::perspective).
    // lightDirection is the way the light travels and overrides the sun's direction of
    // setLighting; a zero vector keeps the sun's.
    void setCamera(const Mat4& view, const Mat4& projection, Vec3 lightDirection);
    // Sun, ambient light, sky and fog for the following 3D draws (see SceneLighting).
    void setLighting(const SceneLighting& lighting);
    const SceneLighting& lighting() const { return lighting_; }

    // Inside a closed room: the clusters of big meshes are drawn only where the view
    // sees them (see PortalView); null sees everything. Kept until the next beginFrame.
    void setPortalView(const PortalView* view) { portalView_ = view; }

    // Shadows, after setCamera and setLighting and before the meshes. fitShadows works
    // out the area the sun's shadow map covers this frame: false (and nothing more to do)
    // when the lighting casts no shadows. castsShadow then tells which meshes matter.
    bool fitShadows();
    // Whether a bounding sphere may throw a shadow into what the camera sees.
    bool castsShadow(Vec3 centre, float radius) const;
    // The casters come in two sets, each summed up by a key (see ShadowMap::mix): those
    // that stay still from frame to frame (`stillKey`) and those that move or animate
    // (`movingKey`, 0 when there are none). What the pass has to draw:
    //  - Nothing: both sets and the area are those of the last pass; the map is kept.
    //  - Moving: only the moving set changed; the still casters' depth is put back from
    //    the last pass, draw the moving casters, then endShadowPass.
    //  - All: draw the still casters, call keepStillCasters, draw the moving ones, then
    //    endShadowPass.
    // A still key of 0 always draws all.
    enum class ShadowDraw { Nothing, Moving, All };
    ShadowDraw beginShadowPass(std::uint64_t stillKey = 0, std::uint64_t movingKey = 0);
    // In an All pass, after the still casters: keeps their depth for later passes.
    void keepStillCasters();
    void drawShadowCaster(const Mesh& mesh, const Mat4& model, const Mat4* jointMatrices = nullptr,
                          size_t jointCount = 0);
    void endShadowPass();

    // Depth-tested, back-face culled (mirroring transforms are handled), lit by the sun
    // (with its shadow) and the hemisphere ambient, fogged. The colour multiplies the
    // vertex colours and the texture (when given); alpha below 1 blends, otherwise the
    // mesh is drawn opaque.
    void drawMesh(const Mesh& mesh, const Mat4& model, Color color, const Texture* texture = nullptr);
    // The same mesh many times in one call; opaque only, and every instance must mirror
    // alike (see drawMesh).
    void drawMeshInstanced(const Mesh& mesh, const MeshInstance* instances, size_t count,
                           const Texture* texture = nullptr);
    // Skinned mesh: each vertex is moved by its joints' matrices (model space, already
    // multiplied by the inverse bind matrices), blended by its weights, then by `model`.
    // At most MaxJoints matrices are used; joint indexes past the count use the last one.
    static constexpr size_t MaxJoints = 64;
    void drawSkinnedMesh(const Mesh& mesh, const Mat4& model, Color color, const Mat4* jointMatrices,
                         size_t jointCount, const Texture* texture = nullptr);
    // A shade (see ShaderSources::ShadeVertexMain): multiplies what is drawn under the mesh
    // by its vertex colours times `color` (alpha scales the strength), unlit; depth-tested
    // against what is drawn and writing no depth. Draw after the opaque meshes.
    void drawShade(const Mesh& mesh, const Mat4& model, Color color = Color::white());
    // Shades fade out from this depth along the view (and over the fog when it is nearer).
    static constexpr float ShadeFadeStart = 25, ShadeFadeEnd = 40;
    // The sky gradient of the lighting where no mesh has been drawn; nothing when the
    // lighting has no sky. Draw after the opaque meshes and before see-through ones.
    // Well below the horizon it leaves the clear colour: clear to skyGround.
    void drawSky();
    // Line segments (pairs of points) in world space, over everything (no depth test).
    void drawLines(const std::vector<Vec3>& points, Color color);

    // Switches to 2D: pixel coordinates with a top-left origin, no depth test.
    void beginUi();
    // Limits later 2D drawing to a rectangle; nullopt draws everywhere again.
    void setClip(std::optional<Rect> clip);
    void fillRect(Rect rect, Color color);
    // Draws a texture stretched over `rect`, multiplied by `tint`. A null texture draws
    // plain `tint`. fillAmount crops the image as described at FillMethod.
    void drawImage(Rect rect, const Texture* texture, Color tint = Color::white(), float fillAmount = 1.0f,
                   FillMethod method = FillMethod::Simple);
    // Rich text (see RichText) laid out in `rect` (see TextLayout). A <color> tag replaces
    // `color`'s rgb; its alpha is multiplied by `color`'s, so fading a label fades all of it.
    void drawText(Rect rect, std::string_view richText, float fontPixels, Color color, TextAlign align = {},
                  bool wrap = true);
    Vec2 measureText(std::string_view richText, float fontPixels,
                     std::optional<float> wrapWidth = std::nullopt);
    Font& font() { return *font_; }

    // A still world need not be drawn again. After beginFrame and before any other
    // drawing: when `key` (a summary of everything the world pass draws, 0 for none) is
    // the one kept, the kept picture is copied into the frame and this returns true.
    bool reuseWorld(std::uint64_t key);
    // After the world pass: keeps its picture under `key` for reuseWorld.
    void keepWorld(std::uint64_t key);

    // Draws the 2D quads still gathered; call before Window::present.
    void endFrame() { flushUi(); }
    // Writes the frame drawn so far (call before Window::present) as an RGB PNG.
    bool saveScreenshot(const std::filesystem::path& png, std::string& error);

    const RenderStats& stats() const { return stats_; }
    static std::string stripRichText(std::string_view richText) { return RichText::strip(richText); }

private:
    enum class Mode { None, World, Ui };
    struct CachedText {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    Renderer() = default;
    bool init(std::string& error);
    void enterMode(Mode mode);
    void applyClip();
    void drawQuad(Rect screen, Rect uv, unsigned texture, Color tint);
    void flushUi();
    unsigned uploadTexture(const Texture& texture);
    bool uploadMesh(const Mesh& mesh);
    void useProgram(unsigned program);
    void drawMeshes(const Mesh& mesh, const MeshInstance* instances, size_t count, const Texture* texture,
                    const Mat4* jointMatrices, size_t jointCount);
    void setInstances(const MeshInstance* instances, size_t count);
    // Draws the bound mesh: with a model, only the clusters (see Mesh::clusters) in view
    // or, in the shadow pass, reaching the shadow map; neighbouring clusters in one call.
    void drawRanges(const Mesh& mesh, const Mat4* model, bool shadowPass, size_t instances);
    void setJoints(int countLocation, const Mat4* jointMatrices, size_t jointCount);
    const CachedText* cachedText(const std::string& text, const FontStyle& style);
    const TextLayout& cachedLayout(Rect rect, std::string_view richText, float fontPixels, TextAlign align,
                                   bool wrap);
    void evictText();

    std::shared_ptr<GpuResources> resources_ = std::make_shared<GpuResources>();
    std::unique_ptr<Font> font_;

    // One compiled variant of the mesh or shadow shader and where its uniforms are.
    struct MeshProgram {
        unsigned id = 0;
        bool failed = false;
        std::uint64_t applied = 0; // lightingVersion_ its shared uniforms were set for
        int viewProjection = -1, jointCount = -1, shadowMatrix = -1, shadowOffset = -1, sunDirection = -1,
            sunColor = -1, ambientSky = -1, ambientGround = -1, cameraForward = -1, shadowStrength = -1,
            fogColor = -1, fogRange = -1, cameraPosition = -1, lampCount = -1, lampPositions = -1,
            lampColors = -1;
    };
    enum Variant : unsigned { Skinned = 1, Textured = 2, Shadowed = 4, Fogged = 8, Lamps = 16 };
    MeshProgram* meshProgram(unsigned variant, std::string* error = nullptr);
    MeshProgram* depthProgram(bool skinned, std::string* error = nullptr);
    MeshProgram* shadeProgram(std::string* error = nullptr);
    void prepare(MeshProgram& program);
    void bindJoints(MeshProgram& program);
    static constexpr unsigned JointsBinding = 0; // uniform buffer slot of the Joints block
    unsigned jointBuffer_ = 0;
    std::array<MeshProgram, 32> meshPrograms_;
    std::array<MeshProgram, 2> depthPrograms_;
    MeshProgram shadeProgram_;
    std::uint64_t lightingVersion_ = 1;
    unsigned skyProgram_ = 0;
    int skyViewProjection_ = -1, skyCamera_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skyGround_ = -1;
    unsigned lineProgram_ = 0;
    int lineViewProjection_ = -1, lineColor_ = -1;
    unsigned uiProgram_ = 0, uiSolidProgram_ = 0;
    int uiViewport_ = -1, uiSolidViewport_ = -1;
    unsigned whiteTexture_ = 0;
    unsigned instanceBuffer_ = 0, lineVertexArray_ = 0, lineBuffer_ = 0;
    Mesh skyDome_;
    unsigned currentProgram_ = 0;
    int maxTextureSize_ = 0;

    int viewportWidth_ = 0, viewportHeight_ = 0;
    Mat4 view_;
    Mat4 viewProjection_;
    Frustum frustum_;
    const PortalView* portalView_ = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_; // first index, count; reused
    Vec3 cameraLight_;
    Vec3 cameraPosition_;
    Vec3 cameraForward_{0, 0, 1};
    SceneLighting lighting_;
    ShadowMap shadowMap_;
    bool shadowReady_ = false; // the shadow map holds this frame's casters
    bool shadowFitted_ = false;
    std::uint64_t shadowKey_ = 0;       // casters and area of the map's contents; 0: none
    std::uint64_t stillShadowKey_ = 0;  // still casters and area of the kept copy; 0: none
    std::uint64_t pendingStillKey_ = 0; // of the All pass under way, for keepStillCasters
    std::optional<Rect> clip_;
    Mode mode_ = Mode::None;

    unsigned worldFramebuffer_ = 0, worldColor_ = 0; // the kept world picture
    int worldWidth_ = 0, worldHeight_ = 0;
    std::uint64_t worldKey_ = 0;

    UiBatch uiBatch_;
    std::vector<MeshInstance> single_; // one instance for drawMesh, reused

    struct CachedLayout {
        TextLayout layout; // laid out at the origin; drawText adds the rect's position
        std::uint64_t lastUsedFrame = 0;
    };

    std::unordered_map<std::string, CachedText> textCache_;
    std::unordered_map<std::string, CachedLayout> layoutCache_;
    std::string textKey_, layoutKey_; // cache keys, kept for their room
    std::uint64_t frame_ = 0;
    RenderStats stats_;
};

} // namespace engine
