#pragma once

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Font.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ImageFill.h"
#include "engine/render/Mesh.h"
#include "engine/render/Rect.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct RenderStats {
    int drawCalls = 0;        // GL draw calls since beginFrame
    int textLayouts = 0;      // drawText layouts computed since beginFrame (cache misses)
    int textRasterized = 0;   // text runs rendered to new images since beginFrame (cache misses)
    size_t textCacheSize = 0; // text run images kept for later frames
};

// Immediate-mode OpenGL 3.3 renderer. Each frame: beginFrame, then 3D (setCamera,
// drawMesh), then beginUi and 2D calls, optionally saveScreenshot, then Window::present.
// Draws happen in call order. Text layouts and run images are cached by content, so a
// steady frame neither lays out nor rasterises text again; entries unused for a few
// seconds are dropped. Needs the Window's context current for its whole life.
class Renderer {
public:
    // Compiles the shaders and opens the default font. Returns nullptr and a reason when
    // no GL context is current, a shader does not build or the font is missing.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sets the viewport (drawable pixels), clears colour and depth and removes the clip.
    void beginFrame(Vec2 viewportPixels, Color clear);

    // View and projection as OpenGL expects (see Mat4::view, Mat4::perspective).
    // lightDirection is the way the light travels; a zero vector keeps the default.
    void setCamera(const Mat4& view, const Mat4& projection, Vec3 lightDirection);
    // Depth-tested, back-face culled (mirroring transforms are handled), lit with diffuse
    // plus a fixed ambient term.
    void drawMesh(const Mesh& mesh, const Mat4& model, Color color);
    // Skinned mesh: each vertex is moved by its joints' matrices (model space, already
    // multiplied by the inverse bind matrices), blended by its weights, then by `model`.
    // At most MaxJoints matrices are used.
    static constexpr size_t MaxJoints = 64;
    void drawSkinnedMesh(const Mesh& mesh, const Mat4& model, Color color, const Mat4* jointMatrices,
                         size_t jointCount);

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
    unsigned uploadTexture(const Texture& texture);
    bool uploadMesh(const Mesh& mesh);
    const CachedText* cachedText(const std::string& text, const FontStyle& style);
    const TextLayout& cachedLayout(Rect rect, std::string_view richText, float fontPixels, TextAlign align,
                                   bool wrap);
    void evictText();

    std::shared_ptr<GpuResources> resources_ = std::make_shared<GpuResources>();
    std::unique_ptr<Font> font_;

    unsigned meshProgram_ = 0;
    int meshModel_ = -1, meshViewProjection_ = -1, meshNormalMatrix_ = -1, meshColor_ = -1, meshLight_ = -1;
    unsigned uiProgram_ = 0;
    int uiViewport_ = -1, uiTint_ = -1;
    unsigned uiVertexArray_ = 0, uiVertexBuffer_ = 0, whiteTexture_ = 0;
    int maxTextureSize_ = 0;

    int viewportWidth_ = 0, viewportHeight_ = 0;
    Mat4 view_;
    Mat4 viewProjection_;
    Vec3 lightDirection_;
    std::optional<Rect> clip_;
    Mode mode_ = Mode::None;

    struct CachedLayout {
        TextLayout layout; // laid out at the origin; drawText adds the rect's position
        std::uint64_t lastUsedFrame = 0;
    };

    std::unordered_map<std::string, CachedText> textCache_;
    std::unordered_map<std::string, CachedLayout> layoutCache_;
    std::uint64_t frame_ = 0;
    RenderStats stats_;
};

} // namespace engine
