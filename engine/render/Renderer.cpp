#include "engine/render/Renderer.h"

#include "engine/render/Gl.h"
#include "engine/render/PngFile.h"

#include <SDL_video.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Share of a mesh's colour that stays lit on faces turned away from the light.
constexpr float Ambient = 0.35f;
// Text images and layouts not drawn for this many frames are dropped (timers, one-off messages).
constexpr std::uint64_t TextCacheFrames = 300;

Vec3 defaultLight() {
    return Vec3{0.3f, -1.0f, 0.5f}.normalized();
}

const char* const MeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const MeshFragmentShader = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    float len = length(vNormal);
    float diffuse = len > 1e-6 ? max(dot(vNormal / len, -uLightDirection), 0.0) : 1.0;
    fragColor = vec4(uColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse), uColor.a);
}
)";

const char* const UiVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uViewport;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* const UiFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uTint;
}
)";

GLuint compileShader(GLenum type, const char* source, const char* name, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("cannot compile the ") + name + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* vertex, const char* fragment, const char* name, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("cannot link the ") + name + " shader: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Inverse transpose of the model's upper 3x3, column-major, for transforming normals.
// Only the direction matters (the shader normalises), so the cofactor matrix is used
// with the determinant's sign instead of dividing by it.
float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

std::array<float, 9> normalMatrix(const Mat4& m) {
    float a00 = m.at(0, 0), a01 = m.at(0, 1), a02 = m.at(0, 2);
    float a10 = m.at(1, 0), a11 = m.at(1, 1), a12 = m.at(1, 2);
    float a20 = m.at(2, 0), a21 = m.at(2, 1), a22 = m.at(2, 2);
    float c[3][3] = {{a11 * a22 - a12 * a21, a12 * a20 - a10 * a22, a10 * a21 - a11 * a20},
                     {a02 * a21 - a01 * a22, a00 * a22 - a02 * a20, a01 * a20 - a00 * a21},
                     {a01 * a12 - a02 * a11, a02 * a10 - a00 * a12, a00 * a11 - a01 * a10}};
    float det = a00 * c[0][0] + a01 * c[0][1] + a02 * c[0][2];
    float sign = det < 0 ? -1.0f : 1.0f;
    std::array<float, 9> out{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[static_cast<size_t>(col * 3 + row)] = c[row][col] * sign;
    return out;
}

} // namespace

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    if (!SDL_GL_GetCurrentContext()) {
        error = "cannot create the renderer: no OpenGL context is current (open a Window first)";
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->init(error)) return nullptr;
    return renderer;
}

bool Renderer::init(std::string& error) {
    font_ = Font::openDefault(error);
    if (!font_) return false;
    meshProgram_ = linkProgram(MeshVertexShader, MeshFragmentShader, "mesh", error);
    if (!meshProgram_) return false;
    uiProgram_ = linkProgram(UiVertexShader, UiFragmentShader, "UI", error);
    if (!uiProgram_) return false;

    meshModel_ = glGetUniformLocation(meshProgram_, "uModel");
    meshViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
    meshNormalMatrix_ = glGetUniformLocation(meshProgram_, "uNormalMatrix");
    meshColor_ = glGetUniformLocation(meshProgram_, "uColor");
    meshLight_ = glGetUniformLocation(meshProgram_, "uLightDirection");
    glUseProgram(meshProgram_);
    glUniform1f(glGetUniformLocation(meshProgram_, "uAmbient"), Ambient);

    uiViewport_ = glGetUniformLocation(uiProgram_, "uViewport");
    uiTint_ = glGetUniformLocation(uiProgram_, "uTint");
    glUseProgram(uiProgram_);
    glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);

    glGenVertexArrays(1, &uiVertexArray_);
    glGenBuffers(1, &uiVertexBuffer_);
    resources_->track(GpuResources::Kind::VertexArray, uiVertexArray_);
    resources_->track(GpuResources::Kind::Buffer, uiVertexBuffer_);
    glBindVertexArray(uiVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    resources_->track(GpuResources::Kind::Texture, whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    lightDirection_ = defaultLight();
    return true;
}

Renderer::~Renderer() {
    resources_->deleteAll();
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

void Renderer::beginFrame(Vec2 viewportPixels, Color clear) {
    ++frame_;
    stats_ = {};
    resources_->deleteReleased();
    if (frame_ % 60 == 0) evictText();
    stats_.textCacheSize = textCache_.size();

    viewportWidth_ = std::max(0, static_cast<int>(std::lround(viewportPixels.x)));
    viewportHeight_ = std::max(0, static_cast<int>(std::lround(viewportPixels.y)));
    glViewport(0, 0, viewportWidth_, viewportHeight_);
    clip_.reset();
    mode_ = Mode::None;
    // Scissor and depth mask both limit glClear, so reset them first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::setCamera(const Mat4& view, const Mat4& projection, Vec3 lightDirection) {
    view_ = view;
    viewProjection_ = projection * view;
    lightDirection_ = lightDirection.sqrLength() > 1e-12f ? lightDirection.normalized() : defaultLight();
}

void Renderer::enterMode(Mode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    if (mode == Mode::World) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(meshProgram_);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(uiProgram_);
        glUniform2f(uiViewport_, static_cast<float>(std::max(1, viewportWidth_)),
                    static_cast<float>(std::max(1, viewportHeight_)));
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
        applyClip();
    }
}

bool Renderer::uploadMesh(const Mesh& mesh) {
    if (mesh.gpu_.ownedBy(resources_)) return true;
    if (mesh.indices_.empty()) return false;
    auto& gpu = mesh.gpu_;
    gpu.reset();
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    resources_->track(GpuResources::Kind::VertexArray, gpu.vertexArray);
    resources_->track(GpuResources::Kind::Buffer, gpu.vertexBuffer);
    resources_->track(GpuResources::Kind::Buffer, gpu.indexBuffer);
    gpu.adopt(resources_);

    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices_.size() * sizeof(MeshVertex)),
                 mesh.vertices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices_.size() * sizeof(std::uint32_t)), mesh.indices_.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    return true;
}

void Renderer::drawMesh(const Mesh& mesh, const Mat4& model, Color color) {
    if (!uploadMesh(mesh)) return;
    enterMode(Mode::World);
    // A mirroring model or view (negative scale, left-handed camera) reverses the winding
    // seen on screen; flip the front face with it so the outside stays visible.
    glFrontFace(determinant3(view_ * model) < 0 ? GL_CW : GL_CCW);
    auto normals = normalMatrix(model);
    glUniformMatrix4fv(meshModel_, 1, GL_FALSE, model.data());
    glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, viewProjection_.data());
    glUniformMatrix3fv(meshNormalMatrix_, 1, GL_FALSE, normals.data());
    glUniform4f(meshColor_, color.r, color.g, color.b, color.a);
    glUniform3f(meshLight_, lightDirection_.x, lightDirection_.y, lightDirection_.z);
    glBindVertexArray(mesh.gpu_.vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
}

void Renderer::beginUi() {
    enterMode(Mode::Ui);
}

void Renderer::setClip(std::optional<Rect> clip) {
    clip_ = clip;
    if (mode_ == Mode::Ui) applyClip();
}

void Renderer::applyClip() {
    if (!clip_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL's scissor box counts rows from the bottom of the viewport.
    long x0 = std::lround(clip_->x), x1 = std::lround(clip_->xMax());
    long y0 = std::lround(clip_->y), y1 = std::lround(clip_->yMax());
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(viewportHeight_ - y1),
              static_cast<GLsizei>(std::max(0L, x1 - x0)), static_cast<GLsizei>(std::max(0L, y1 - y0)));
}

void Renderer::drawQuad(Rect screen, Rect uv, unsigned texture, Color tint) {
    if (!(screen.w > 0) || !(screen.h > 0) || !texture) return;
    enterMode(Mode::Ui);
    const float vertices[16] = {
        screen.x,      screen.y,      uv.x,      uv.y,      // top left
        screen.x,      screen.yMax(), uv.x,      uv.yMax(), // bottom left
        screen.xMax(), screen.y,      uv.xMax(), uv.y,      // top right
        screen.xMax(), screen.yMax(), uv.xMax(), uv.yMax(), // bottom right
    };
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(uiTint_, tint.r, tint.g, tint.b, tint.a);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

void Renderer::fillRect(Rect rect, Color color) {
    drawQuad(rect, {0, 0, 1, 1}, whiteTexture_, color);
}

unsigned Renderer::uploadTexture(const Texture& texture) {
    if (texture.gpu_.ownedBy(resources_)) return texture.gpu_.texture;
    // Too big for this driver: draw nothing rather than fail inside GL every frame.
    if (texture.width_ > maxTextureSize_ || texture.height_ > maxTextureSize_) return 0;
    auto& gpu = texture.gpu_;
    gpu.reset();
    glGenTextures(1, &gpu.texture);
    resources_->track(GpuResources::Kind::Texture, gpu.texture);
    gpu.adopt(resources_);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width_, texture.height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return gpu.texture;
}

void Renderer::drawImage(Rect rect, const Texture* texture, Color tint, float fillAmount, FillMethod method) {
    ImageFillCrop crop = ImageFill::crop(rect, fillAmount, method);
    drawQuad(crop.screen, crop.uv, texture ? uploadTexture(*texture) : whiteTexture_, tint);
}

const Renderer::CachedText* Renderer::cachedText(const std::string& text, const FontStyle& style) {
    std::string key =
        std::to_string(style.pixels) + (style.bold ? "b" : "-") + (style.italic ? "i" : "-") + ":";
    key += text;
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
        CachedText entry;
        std::vector<std::uint8_t> pixels;
        if (!font_->render(text, style, pixels, entry.width, entry.height) || entry.width > maxTextureSize_ ||
            entry.height > maxTextureSize_)
            entry.width = entry.height = 0;
        else {
            glGenTextures(1, &entry.texture);
            resources_->track(GpuResources::Kind::Texture, entry.texture);
            glBindTexture(GL_TEXTURE_2D, entry.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            // Drawn at whole pixels and native size, so nearest sampling keeps glyphs crisp.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        ++stats_.textRasterized;
        // Failures are cached as empty entries, so they are not retried every frame.
        it = textCache_.emplace(std::move(key), entry).first;
        stats_.textCacheSize = textCache_.size();
    }
    it->second.lastUsedFrame = frame_;
    return &it->second;
}

void Renderer::evictText() {
    std::erase_if(layoutCache_,
                  [&](const auto& entry) { return entry.second.lastUsedFrame + TextCacheFrames < frame_; });
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (it->second.lastUsedFrame + TextCacheFrames < frame_) {
            if (it->second.texture) resources_->release(GpuResources::Kind::Texture, it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
    resources_->deleteReleased();
}

const TextLayout& Renderer::cachedLayout(Rect rect, std::string_view richText, float fontPixels,
                                         TextAlign align, bool wrap) {
    // Everything that shapes the layout except the rect's position, which only moves it.
    float numbers[3] = {fontPixels, rect.w, rect.h};
    char flags[3] = {static_cast<char>(align.horizontal), static_cast<char>(align.vertical),
                     wrap ? '1' : '0'};
    std::string key(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(flags, sizeof flags);
    key += richText;
    auto it = layoutCache_.find(key);
    if (it == layoutCache_.end()) {
        ++stats_.textLayouts;
        CachedLayout entry{
            TextLayout::layout(*font_, richText, fontPixels, {0, 0, rect.w, rect.h}, align, wrap)};
        it = layoutCache_.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.lastUsedFrame = frame_;
    return it->second.layout;
}

void Renderer::drawText(Rect rect, std::string_view richText, float fontPixels, Color color, TextAlign align,
                        bool wrap) {
    const TextLayout& layout = cachedLayout(rect, richText, fontPixels, align, wrap);
    for (const PlacedTextRun& run : layout.runs()) {
        const CachedText* image = cachedText(run.text, run.style);
        if (!image->texture) continue;
        Color tint = color;
        if (run.color) tint = {run.color->r, run.color->g, run.color->b, run.color->a * color.a};
        Rect screen{std::round(rect.x + run.rect.x), std::round(rect.y + run.rect.y),
                    static_cast<float>(image->width), static_cast<float>(image->height)};
        drawQuad(screen, {0, 0, 1, 1}, image->texture, tint);
    }
}

Vec2 Renderer::measureText(std::string_view richText, float fontPixels, std::optional<float> wrapWidth) {
    return TextLayout::measure(*font_, richText, fontPixels, wrapWidth);
}

bool Renderer::saveScreenshot(const std::filesystem::path& png, std::string& error) {
    if (viewportWidth_ < 1 || viewportHeight_ < 1) {
        error = png.string() + ": cannot save a screenshot before beginFrame";
        return false;
    }
    size_t row = static_cast<size_t>(viewportWidth_) * 3;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(viewportHeight_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewportWidth_, viewportHeight_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first.
    for (int y = 0; y < viewportHeight_ / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
                         pixels.begin() +
                             static_cast<std::ptrdiff_t>(static_cast<size_t>(viewportHeight_ - 1 - y) * row));
    return PngFile::writeRgb(png, viewportWidth_, viewportHeight_, pixels, error);
}

} // namespace engine

namespace engine {

// Until the skinning shader lands the bind pose is drawn.
void Renderer::drawSkinnedMesh(const Mesh& mesh, const Mat4& model, Color color, const Mat4* jointMatrices,
                               size_t jointCount) {
    (void)jointMatrices;
    (void)jointCount;
    drawMesh(mesh, model, color);
}

} // namespace engine
