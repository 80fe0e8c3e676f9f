/*
 * Draws a frame with OpenGL: a shadow map, meshes, shades, sky and lines in the world, then quads
 * and text on top. beginFrame comes first, then setCamera and setLighting, then the optional
 * shadow pass, whose result the mesh draws read. Meshes, textures and text images are uploaded at
 * their first draw and tracked in resources_. mode_ remembers whether GL is set up for the world
 * or the UI, and quads wait in uiBatch_ until a change of mode, clip or texture flushes them.
 * Camera, lighting and shadow changes raise lightingVersion_, which tells each mesh program that
 * its uniforms are stale.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Gl.h"
#include "engine/render/PngFile.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/SkyDome.h"

#include <SDL_video.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace engine {

namespace {

// Text images and layouts not drawn for this many frames are dropped (timers, one-off messages).
constexpr std::uint64_t TextCacheFrames = 300;

void uniformColor3(int location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

} // namespace

// Checks for a context first, since init calls GL straight away. When init fails half way, the
// unique_ptr destroys the partly built renderer, and the destructor skips the programs whose id is
// still 0.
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
    // The plainest and the fullest variant now, so a shader fault shows at start.
    if (!meshProgram(0, &error) || !meshProgram(Skinned | Textured | Shadowed | Fogged | Lamps, &error) ||
        !depthProgram(true, &error) || !shadeProgram(&error))
        return false;
    skyProgram_ =
        ShaderProgram::link({ShaderSources::SkyVertexShader}, ShaderSources::SkyFragmentShader, "sky", error);
    if (!skyProgram_) return false;
    lineProgram_ = ShaderProgram::link({ShaderSources::LineVertexShader}, ShaderSources::LineFragmentShader,
                                       "line", error);
    if (!lineProgram_) return false;
    uiProgram_ = ShaderProgram::link({ShaderSources::UiVertexShader}, ShaderSources::UiFragmentShader, "UI",
                                     error, "#define TEXTURED 1\n");
    if (!uiProgram_) return false;
    // The same UI shaders without TEXTURED; flushUi picks this one for batches of plain colour.
    uiSolidProgram_ =
        ShaderProgram::link({ShaderSources::UiVertexShader}, ShaderSources::UiFragmentShader, "UI", error);
    if (!uiSolidProgram_) return false;

    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    skyViewProjection_ = at(skyProgram_, "uViewProjection");
    skyCamera_ = at(skyProgram_, "uCameraPosition");
    skyZenith_ = at(skyProgram_, "uZenith");
    skyHorizon_ = at(skyProgram_, "uHorizon");
    skyGround_ = at(skyProgram_, "uGround");

    lineViewProjection_ = at(lineProgram_, "uViewProjection");
    lineColor_ = at(lineProgram_, "uColor");

    uiViewport_ = at(uiProgram_, "uViewport");
    uiSolidViewport_ = at(uiSolidProgram_, "uViewport");
    glUseProgram(uiProgram_);
    glUniform1i(at(uiProgram_, "uTexture"), 0);
    glUseProgram(0);

    uiBatch_.init(*resources_);

    // The vertex array records lineBuffer_ and its layout of three packed floats, so drawLines has
    // only to refill the buffer.
    glGenVertexArrays(1, &lineVertexArray_);
    glGenBuffers(1, &lineBuffer_);
    resources_->track(GpuResources::Kind::VertexArray, lineVertexArray_);
    resources_->track(GpuResources::Kind::Buffer, lineBuffer_);
    glBindVertexArray(lineVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);

    // Must exist before the first uploadMesh: each mesh's vertex array records this buffer's name
    // as the source of its instance attributes.
    glGenBuffers(1, &instanceBuffer_);
    resources_->track(GpuResources::Kind::Buffer, instanceBuffer_);
    // The skinned shaders' Joints block reads this buffer, bound once to its slot.
    glGenBuffers(1, &jointBuffer_);
    resources_->track(GpuResources::Kind::Buffer, jointBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, jointBuffer_);
    // Allocated at full size now, because setJoints writes with glBufferSubData, which cannot grow
    // a buffer.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(MaxJoints * sizeof(Mat4)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, JointsBinding, jointBuffer_);
    skyDome_ = SkyDome::build();

    // One white texel stands in where there is no image. Multiplied by the tint it gives plain
    // colour, and flushUi knows such batches by this texture's name.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    resources_->track(GpuResources::Kind::Texture, whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The driver's limit, checked before textures and text images are uploaded.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // One slot that the single-mesh draws overwrite, so they need no allocation.
    single_.resize(1);
    return true;
}

// The GL context must still be current here. Programs are not tracked in resources_, so they are
// deleted one by one.
Renderer::~Renderer() {
    resources_->deleteAll();
    for (const MeshProgram& p : meshPrograms_)
        if (p.id) glDeleteProgram(p.id);
    for (const MeshProgram& p : depthPrograms_)
        if (p.id) glDeleteProgram(p.id);
    if (shadeProgram_.id) glDeleteProgram(shadeProgram_.id);
    for (unsigned program : {skyProgram_, lineProgram_, uiProgram_, uiSolidProgram_})
        if (program) glDeleteProgram(program);
}

// Returns the program for a set of feature bits, linking it on first use. Each bit adds one
// #define, so Skinned | Fogged compiles the shared source with SKINNED and FOG set and pays for
// nothing else. A variant that failed is remembered and gives null from then on, instead of being
// compiled again at every draw.
Renderer::MeshProgram* Renderer::meshProgram(unsigned variant, std::string* error) {
    MeshProgram& p = meshPrograms_[variant % meshPrograms_.size()];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    std::string defines;
    if (variant & Skinned) defines += "#define SKINNED 1\n";
    if (variant & Textured) defines += "#define TEXTURED 1\n";
    if (variant & Shadowed) defines += "#define SHADOWS 1\n";
    if (variant & Fogged) defines += "#define FOG 1\n";
    if (variant & Lamps) defines += "#define LAMPS 1\n";
    std::string reason;
    p.id = ShaderProgram::link({ShaderSources::MeshVertexCommon, ShaderSources::MeshVertexMain},
                               ShaderSources::MeshFragmentShader, "mesh", reason, defines);
    if (!p.id) {
        p.failed = true;
        if (error) *error = reason;
        return nullptr;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    // A uniform that a variant does not use gets location -1, which glUniform calls ignore. That
    // lets prepare set the whole list without asking which features are compiled in.
    p.viewProjection = at("uViewProjection");
    bindJoints(p);
    p.shadowMatrix = at("uShadowMatrix");
    p.shadowOffset = at("uShadowOffset");
    p.sunDirection = at("uSunDirection");
    p.sunColor = at("uSunColor");
    p.ambientSky = at("uAmbientSky");
    p.ambientGround = at("uAmbientGround");
    p.shadowStrength = at("uShadowStrength");
    p.fogColor = at("uFogColor");
    p.fogRange = at("uFogRange");
    p.cameraPosition = at("uCameraPosition");
    p.cameraForward = at("uCameraForward");
    p.lampCount = at("uLampCount");
    p.lampPositions = at("uLampPositions");
    p.lampColors = at("uLampColors");
    // glUniform1i writes to the program in use. The values stay with the program, so once is
    // enough: base texture on unit 0, shadow map on unit 1, where endShadowPass binds it.
    useProgram(p.id);
    glUniform1i(at("uBaseTexture"), 0);
    glUniform1i(at("uShadowMap"), 1);
    return &p;
}

// Slot 0 holds the plain program, slot 1 the skinned one. Linked on first use, with failures
// remembered as in meshProgram.
Renderer::MeshProgram* Renderer::depthProgram(bool skinned, std::string* error) {
    MeshProgram& p = depthPrograms_[skinned ? 1 : 0];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    std::string reason;
    p.id = ShaderProgram::link({ShaderSources::MeshVertexCommon, ShaderSources::DepthVertexMain},
                               ShaderSources::DepthFragmentShader, "shadow", reason,
                               skinned ? "#define SKINNED 1\n" : "");
    if (!p.id) {
        p.failed = true;
        if (error) *error = reason;
        return nullptr;
    }
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    bindJoints(p);
    return &p;
}

Renderer::MeshProgram* Renderer::shadeProgram(std::string* error) {
    MeshProgram& p = shadeProgram_;
    if (p.id) return &p;
    if (p.failed) return nullptr;
    std::string reason;
    p.id = ShaderProgram::link({ShaderSources::MeshVertexCommon, ShaderSources::ShadeVertexMain},
                               ShaderSources::ShadeFragmentShader, "shade", reason);
    if (!p.id) {
        p.failed = true;
        if (error) *error = reason;
        return nullptr;
    }
    // Just the uniforms a shade needs. prepare fills the camera ones, while drawShade sets its own
    // fogRange over the one from the lighting.
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.cameraForward = glGetUniformLocation(p.id, "uCameraForward");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    return &p;
}

// Makes the program current and brings its uniforms up to date. Uniform values live in the program
// object, so a program whose `applied` equals lightingVersion_ already holds them. If setCamera
// and setLighting take the version from 4 to 6, a program last applied at 4 gets one upload, and
// its further draws skip it.
void Renderer::prepare(MeshProgram& p) {
    useProgram(p.id);
    if (p.applied == lightingVersion_) return;
    p.applied = lightingVersion_;
    // A light direction given with the camera wins over the scene's sun. One too short to
    // normalise falls back to the default direction, which avoids a division by almost zero.
    Vec3 sun = cameraLight_.sqrLength() > 0 ? cameraLight_ : lighting_.sunDirection;
    sun = sun.sqrLength() > 1e-12f ? sun.normalized() : SceneLighting{}.sunDirection;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection_.data());
    glUniform3f(p.sunDirection, sun.x, sun.y, sun.z);
    uniformColor3(p.sunColor, lighting_.sunColor);
    uniformColor3(p.ambientSky, lighting_.ambientSky);
    uniformColor3(p.ambientGround, lighting_.ambientGround);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadowMap_.textureMatrix().data());
    // The offset follows the size of a shadow texel, so it grows when the map covers a larger
    // area.
    glUniform1f(p.shadowOffset, shadowMap_.texelSize() * 1.5f);
    glUniform1f(p.shadowStrength, std::clamp(lighting_.shadowStrength, 0.0f, 1.0f));
    uniformColor3(p.fogColor, lighting_.fogColor);
    glUniform2f(p.fogRange, lighting_.fogStart, lighting_.fogEnd);
    glUniform3f(p.cameraPosition, cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
    glUniform3f(p.cameraForward, cameraForward_.x, cameraForward_.y, cameraForward_.z);
    // The location is -1 in variants without the lamp loop, which skip building the arrays.
    if (p.lampCount >= 0) {
        // Each lamp as its position and 1/range², and its colour.
        float positions[SceneLighting::MaxLamps * 4] = {}, colors[SceneLighting::MaxLamps * 3] = {};
        int count = std::clamp(lighting_.lampCount, 0, SceneLighting::MaxLamps);
        for (int i = 0; i < count; ++i) {
            const SceneLighting::Lamp& lamp = lighting_.lamps[static_cast<size_t>(i)];
            float* at = positions + i * 4;
            at[0] = lamp.position.x;
            at[1] = lamp.position.y;
            at[2] = lamp.position.z;
            // A lamp of range 5 gives 1/25 = 0.04. The lower bound keeps a range of 0 from
            // dividing by zero; it gives 10000 instead.
            at[3] = 1.0f / std::max(lamp.range * lamp.range, 1e-4f);
            float* c = colors + i * 3;
            c[0] = lamp.color.r;
            c[1] = lamp.color.g;
            c[2] = lamp.color.b;
        }
        glUniform1i(p.lampCount, count);
        glUniform4fv(p.lampPositions, SceneLighting::MaxLamps, positions);
        glUniform3fv(p.lampColors, SceneLighting::MaxLamps, colors);
    }
}

// Remembers the last program chosen here, so draws that share one do not call GL again.
void Renderer::useProgram(unsigned program) {
    if (currentProgram_ == program) return;
    currentProgram_ = program;
    glUseProgram(program);
}

void Renderer::beginFrame(Vec2 viewportPixels, Color clear) {
    ++frame_;
    // Dropped each frame, so a portal view has to be set again before it can cull anything.
    portalView_ = nullptr;
    stats_ = {};
    uiBatch_.clear();
    // Deletes the GL objects that were released since the last time.
    resources_->deleteReleased();
    // Scanning the text caches every 60th frame is enough, since entries live for hundreds of
    // frames.
    if (frame_ % 60 == 0) evictText();
    stats_.textCacheSize = textCache_.size();

    viewportWidth_ = std::max(0, static_cast<int>(std::lround(viewportPixels.x)));
    viewportHeight_ = std::max(0, static_cast<int>(std::lround(viewportPixels.y)));
    glViewport(0, 0, viewportWidth_, viewportHeight_);
    shadowFitted_ = false;
    clip_.reset();
    // No mode matches None, so the first draw of the frame sets all its GL state whatever was left
    // behind.
    mode_ = Mode::None;
    shadowReady_ = false;
    // Scissor and depth mask both limit glClear, so reset them first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha is blended with its own factors so that see-through quads do not thin the frame's
    // alpha. Alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 +
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Works out all that depends on the view: frustum, eye position and forward direction come from
// the matrices. Call it before fitShadows, which fits the map to viewProjection_. Meshes drawn
// from here on are unshadowed until a shadow pass has ended.
void Renderer::setCamera(const Mat4& view, const Mat4& projection, Vec3 lightDirection) {
    view_ = view;
    viewProjection_ = projection * view;
    frustum_ = Frustum(viewProjection_);
    Mat4 toWorld = view.inverse();
    cameraPosition_ = toWorld.transformPoint({});
    // GL cameras look down their -z.
    cameraForward_ = (toWorld.transformPoint({0, 0, -1}) - cameraPosition_).normalized();
    // A zero vector means no camera light, and the scene's sun is used.
    cameraLight_ = lightDirection.sqrLength() > 1e-12f ? lightDirection.normalized() : Vec3{};
    shadowReady_ = false;
    ++lightingVersion_;
}

void Renderer::setLighting(const SceneLighting& lighting) {
    lighting_ = lighting;
    // The map was drawn for the lighting before, so it is not used until the next shadow pass.
    shadowReady_ = false;
    ++lightingVersion_;
}

// Switches the GL state between world and UI, and does nothing when the mode is already right.
// Draws that change more state, such as drawShade and drawSky, must put it back themselves,
// because the next call in the same mode returns at once.
void Renderer::enterMode(Mode mode) {
    if (mode_ == mode) return;
    // Waiting quads must be drawn while the UI state still holds; after the switch they would be
    // depth tested and culled.
    if (mode_ == Mode::Ui) flushUi();
    mode_ = mode;
    if (mode == Mode::World) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The clip belongs to the UI alone. clip_ is kept, and applyClip brings it back on return
        // to the UI.
        glDisable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // At least 1, so the shaders never get a viewport size of 0.
        float w = static_cast<float>(std::max(1, viewportWidth_));
        float h = static_cast<float>(std::max(1, viewportHeight_));
        useProgram(uiSolidProgram_);
        glUniform2f(uiSolidViewport_, w, h);
        useProgram(uiProgram_);
        glUniform2f(uiViewport_, w, h);
        applyClip();
    }
}

// Creates the mesh's vertex array and buffers on first use and returns true at once when this
// renderer already owns them. A mesh without indices gives false, and the callers then draw
// nothing.
bool Renderer::uploadMesh(const Mesh& mesh) {
    if (mesh.gpu_.ownedBy(resources_)) return true;
    if (mesh.indices_.empty()) return false;
    auto& gpu = mesh.gpu_;
    // Handles owned by another renderer's resources are let go before new ones are made.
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
    // The vertex array records the index buffer bound while it is itself bound, so this has to
    // stay between binding and unbinding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices_.size() * sizeof(std::uint32_t)), mesh.indices_.data(),
                 GL_STATIC_DRAW);
    using enum ShaderSources::Attribute;
    auto field = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, stride, field(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, stride, field(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, stride, field(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(VertexColor);
    glVertexAttribPointer(VertexColor, 4, GL_FLOAT, GL_FALSE, stride, field(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(Joints);
    glVertexAttribIPointer(Joints, 4, GL_UNSIGNED_SHORT, stride, field(offsetof(MeshVertex, joints)));
    glEnableVertexAttribArray(Weights);
    glVertexAttribPointer(Weights, 4, GL_FLOAT, GL_FALSE, stride, field(offsetof(MeshVertex, weights)));
    // Per-instance model matrix and colour come from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto instanceStride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(InstanceModel + column);
        // A mat4 attribute takes four locations in a row, one per column of four floats. Column 2
        // starts 32 bytes into the matrix.
        glVertexAttribPointer(InstanceModel + column, 4, GL_FLOAT, GL_FALSE, instanceStride,
                              field(offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
        // A divisor of 1 moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(InstanceModel + column, 1);
    }
    glEnableVertexAttribArray(InstanceColor);
    glVertexAttribPointer(InstanceColor, 4, GL_FLOAT, GL_FALSE, instanceStride,
                          field(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(InstanceColor, 1);
    // Unbound at once, so that a later buffer binding cannot change what this vertex array
    // recorded.
    glBindVertexArray(0);
    return true;
}

void Renderer::bindJoints(MeshProgram& p) {
    p.jointCount = glGetUniformLocation(p.id, "uJointCount");
    GLuint block = glGetUniformBlockIndex(p.id, "Joints");
    // A program without the Joints block gives GL_INVALID_INDEX and needs no binding.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id, block, JointsBinding);
}

// Loads one draw's joints into the buffer that all skinned programs share, so it must run before
// each skinned draw. The program must already be in use, since the count goes to the current one.
// Joints past MaxJoints are dropped, which keeps the write inside the buffer.
void Renderer::setJoints(int countLocation, const Mat4* jointMatrices, size_t jointCount) {
    size_t count = std::min(jointCount, MaxJoints);
    // std140 lays a mat4 array out as 16 floats per matrix, column after column, as Mat4 is.
    static_assert(sizeof(Mat4) == 16 * sizeof(float));
    glBindBuffer(GL_UNIFORM_BUFFER, jointBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Mat4)), jointMatrices);
    glUniform1i(countLocation, static_cast<GLint>(count));
}

// Links every mesh variant and both depth programs now instead of at the first draw that needs
// them, and stops at the first that fails.
bool Renderer::linkAllPrograms(std::string& error) {
    for (unsigned variant = 0; variant < meshPrograms_.size(); ++variant)
        if (!meshProgram(variant, &error)) return false;
    return depthProgram(false, &error) && depthProgram(true, &error);
}

// All mesh draws outside the shadow pass end up here. It uploads what is missing, picks the
// cheapest shader variant that still gives the right picture, sets the GL state and draws the
// instances.
void Renderer::drawMeshes(const Mesh& mesh, const MeshInstance* instances, size_t count,
                          const Texture* texture, const Mat4* jointMatrices, size_t jointCount) {
    if (count == 0 || !uploadMesh(mesh)) return;
    bool skinned = jointMatrices && jointCount > 0;
    // Uploaded before the variant is chosen: a texture that cannot be uploaded gives 0, and the
    // mesh is then drawn in plain colour.
    unsigned textureName = texture ? uploadTexture(*texture) : 0;
    // Each pixel pays for shadow lookups and fog, so a draw leaves out what changes none
    // of its pixels: fog for meshes wholly nearer than where it starts, the shadow map
    // for meshes wholly beside it. Skinned meshes can reach past their bounds and keep both.
    // Lamps likewise: only meshes within a lamp's reach pay for the lamp loop.
    bool shadowed = shadowReady_, fogged = lighting_.fog, lit = lighting_.lampCount > 0;
    if (!skinned && (shadowed || fogged || lit)) {
        bool anyShadowed = false, anyFogged = false, anyLit = false;
        // Each instance is tested by a sphere around the mesh's box, scaled by its matrix's
        // largest scale. One instance that needs a feature turns it on for the whole batch, as all
        // share one program.
        Vec3 localCentre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
        float localRadius = (mesh.boundsMax() - mesh.boundsMin()).length() * 0.5f;
        for (size_t i = 0; i < count && !(anyShadowed && anyFogged && anyLit); ++i) {
            const Mat4& m = instances[i].model;
            Vec3 centre = m.transformPoint(localCentre);
            float radius = localRadius * m.largestScale();
            anyShadowed = anyShadowed || (shadowed && shadowMap_.shades(centre, radius));
            // The furthest point of the sphere along the view direction. With the centre 30 ahead,
            // radius 5 and fog starting at 40, 35 is short of it and fog is left out.
            anyFogged = anyFogged || (fogged && Vec3::dot(centre - cameraPosition_, cameraForward_) + radius >
                                                    lighting_.fogStart);
            for (int k = 0; lit && !anyLit && k < lighting_.lampCount; ++k) {
                const SceneLighting::Lamp& lamp = lighting_.lamps[static_cast<size_t>(k)];
                // The two spheres must overlap: radius 2 and range 10 count as lit at distance 11,
                // but not at 12.
                anyLit = Vec3::distance(centre, lamp.position) < radius + lamp.range;
            }
        }
        shadowed = anyShadowed;
        fogged = anyFogged;
        lit = anyLit;
    }
    unsigned variant = (skinned ? Skinned : 0u) | (textureName ? Textured : 0u) | (shadowed ? Shadowed : 0u) |
                       (fogged ? Fogged : 0u) | (lit ? Lamps : 0u);
    MeshProgram* program = meshProgram(variant);
    if (!program) return;
    enterMode(Mode::World);
    // Comes after enterMode, which may flush UI quads and leave a UI program in use.
    prepare(*program);
    // A mirroring model or view (negative scale, left-handed camera) reverses the winding
    // seen on screen; flip the front face with it so the outside stays visible.
    glFrontFace((view_ * instances[0].model).determinant3() < 0 ? GL_CW : GL_CCW);
    // Blending is for a lone instance; larger batches are drawn opaque whatever their alpha.
    bool translucent = count == 1 && instances[0].color.a < 1;
    if (translucent)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (skinned) setJoints(program->jointCount, jointMatrices, jointCount);
    if (textureName) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureName);
    }
    glBindVertexArray(mesh.gpu_.vertexArray);
    // Needs the mesh's vertex array bound, because it switches attribute arrays on and off in it.
    setInstances(instances, count);
    // One copy of a clustered mesh draws only its clusters in view.
    drawRanges(mesh, count == 1 && !skinned ? &instances[0].model : nullptr, false, count);
    glBindVertexArray(0);
}

// Draws the whole mesh, or only the clusters that matter for this pass when a model matrix is
// given and the mesh has clusters. When no cluster is seen, ranges_ stays empty and nothing is
// drawn.
void Renderer::drawRanges(const Mesh& mesh, const Mat4* model, bool shadowPass, size_t instances) {
    ranges_.clear();
    if (!model || mesh.clusters().empty()) {
        ranges_.push_back({0, static_cast<std::uint32_t>(mesh.indices_.size())});
    } else {
        const float scale = model->largestScale();
        for (const MeshCluster& c : mesh.clusters()) {
            Vec3 centre = model->transformPoint((c.boundsMin + c.boundsMax) * 0.5f);
            float radius = (c.boundsMax - c.boundsMin).length() * 0.5f * scale;
            // The shadow pass asks what the light's map covers rather than what the camera sees,
            // since a cluster off screen can still throw a shadow into view.
            bool seen = shadowPass
                            ? shadowMap_.reaches(centre, radius)
                            : frustum_.intersectsSphere(centre, radius) &&
                                  (!portalView_ || portalView_->sees(*model, c.boundsMin, c.boundsMax));
            if (!seen) continue;
            // Clusters that follow each other in the index buffer merge into one draw. Seen
            // clusters at 0, 300 and 900 with 300 indices each become the ranges 0..600 and
            // 900..1200.
            if (!ranges_.empty() && ranges_.back().first + ranges_.back().second == c.firstIndex)
                ranges_.back().second += c.indexCount;
            else
                ranges_.push_back({c.firstIndex, c.indexCount});
        }
    }
    for (const auto& [first, count] : ranges_) {
        // With an index buffer bound, the pointer argument is an offset in bytes, hence the
        // multiplication by the index size.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(GLuint)),
            static_cast<GLsizei>(instances));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(count / 3 * instances);
    }
}

void Renderer::setInstances(const MeshInstance* instances, size_t count) {
    using enum ShaderSources::Attribute;
    // The mesh's vertex array must be bound. One instance goes in as constant attribute
    // values, with no buffer to fill; more go through the shared instance buffer.
    if (count == 1) {
        for (GLuint column = 0; column < 4; ++column) {
            // With its array off, an attribute takes the constant set by glVertexAttrib for all
            // vertices. The on/off switch is kept in the vertex array, which is why the path below
            // must turn the arrays on again.
            glDisableVertexAttribArray(InstanceModel + column);
            glVertexAttrib4fv(InstanceModel + column, instances[0].model.data() + column * 4);
        }
        glDisableVertexAttribArray(InstanceColor);
        const Color& c = instances[0].color;
        glVertexAttrib4f(InstanceColor, c.r, c.g, c.b, c.a);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Giving the buffer new storage each time means GL need not wait for earlier draws that still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)), instances,
                 GL_STREAM_DRAW);
    // Four matrix columns and the colour, which relies on InstanceColor being the location right
    // after the model's four.
    for (GLuint column = 0; column < 5; ++column)
        glEnableVertexAttribArray(InstanceModel + column);
}

void Renderer::drawMesh(const Mesh& mesh, const Mat4& model, Color color, const Texture* texture) {
    single_[0] = {model, color};
    drawMeshes(mesh, single_.data(), 1, texture, nullptr, 0);
}

void Renderer::drawMeshInstanced(const Mesh& mesh, const MeshInstance* instances, size_t count,
                                 const Texture* texture) {
    if (count == 1 && instances[0].color.a < 1) {
        // One see-through instance: the caller meant it opaque.
        single_[0] = instances[0];
        // drawMeshes would blend it. Alpha 1 makes a batch that has shrunk to one copy look like
        // the larger ones.
        single_[0].color.a = 1;
        drawMeshes(mesh, single_.data(), 1, texture, nullptr, 0);
        return;
    }
    drawMeshes(mesh, instances, count, texture, nullptr, 0);
}

// With null or zero joints the mesh is drawn as an ordinary one.
void Renderer::drawSkinnedMesh(const Mesh& mesh, const Mat4& model, Color color, const Mat4* jointMatrices,
                               size_t jointCount, const Texture* texture) {
    single_[0] = {model, color};
    drawMeshes(mesh, single_.data(), 1, texture, jointMatrices, jointCount);
}

// Places the shadow map for the current camera and sun, without drawing. Callers can then ask
// castsShadow which casters are worth drawing. Returns false when shadows are off or the viewport
// is empty.
bool Renderer::fitShadows() {
    shadowReady_ = false;
    shadowFitted_ = false;
    if (!lighting_.shadows || viewportWidth_ < 1 || viewportHeight_ < 1) return false;
    // The same choice between camera light and scene sun as in prepare, so the shadows agree with
    // the shading.
    Vec3 sun = cameraLight_.sqrLength() > 0 ? cameraLight_ : lighting_.sunDirection;
    shadowMap_.fit(viewProjection_.inverse(), sun, lighting_.shadowDistance, lighting_.shadowResolution);
    shadowFitted_ = true;
    return true;
}

// Starts the shadow map and tells the caller which casters to draw. After All or Moving, the
// casters go through drawShadowCaster and then endShadowPass must follow. Nothing means there is
// no pass to draw or end: shadows are unavailable, or the kept map is still right. A stillKey of 0
// turns reuse off.
Renderer::ShadowDraw Renderer::beginShadowPass(std::uint64_t stillKey, std::uint64_t movingKey) {
    if (!shadowFitted_ && !fitShadows()) return ShadowDraw::Nothing;
    // Waiting quads belong to the screen and would otherwise be drawn into the shadow map.
    flushUi();
    if (!shadowMap_.prepare(*resources_)) {
        // Without a usable map, neither kept key may match later.
        shadowKey_ = stillShadowKey_ = 0;
        return ShadowDraw::Nothing;
    }
    // A still scene keeps last frame's map: the casters and the area are the same. When
    // only moving casters changed, the still ones' depth comes back from the kept copy.
    std::uint64_t still = 0, key = 0;
    if (stillKey) {
        // The light's matrix and the resolution are part of the key, as the same casters give
        // other depths when the map moves or changes size.
        still = ShadowMap::mix(stillKey, shadowMap_.lightViewProjection().data(), 16 * sizeof(float));
        int resolution = shadowMap_.resolution();
        still = ShadowMap::mix(still, &resolution, sizeof resolution);
        key = ShadowMap::mix(still, &movingKey, sizeof movingKey);
    }
    if (key && key == shadowKey_) {
        // The kept map is complete, so the pass ends here, which also binds the map for the mesh
        // draws.
        endShadowPass();
        return ShadowDraw::Nothing;
    }
    shadowKey_ = key;
    // If the still key matches the kept copy and only movingKey went from 7 to 8, the copy is
    // restored and Moving is returned.
    const bool restore = still && still == stillShadowKey_;
    if (restore) shadowMap_.restoreStill();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer());
    glViewport(0, 0, shadowMap_.resolution(), shadowMap_.resolution());
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // After a restore the map already holds the still casters' depth, and a clear would erase it.
    if (!restore) glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides cast (open meshes such as planes too); the offset keeps lit faces clear of acne.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Both programs get the light's matrix now, so drawShadowCaster has only to choose one.
    for (bool skinned : {false, true})
        if (MeshProgram* program = depthProgram(skinned)) {
            useProgram(program->id);
            glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, shadowMap_.lightViewProjection().data());
        }
    // Without moving casters the map itself is the still set: nothing to copy (the copy
    // kept before stays, for when its casters are the still set again).
    pendingStillKey_ = movingKey ? still : 0;
    return restore ? ShadowDraw::Moving : ShadowDraw::All;
}

// Copies the map for later frames. Call it after the still casters and before the first moving
// one, or the moving ones end up in the copy. Does nothing when the pass has no copy to make.
void Renderer::keepStillCasters() {
    if (!pendingStillKey_) return;
    // If the copy fails the key becomes 0, and the next changed pass draws all casters again.
    stillShadowKey_ = shadowMap_.keepStill(*resources_) ? pendingStillKey_ : 0;
    pendingStillKey_ = 0;
    // The moving casters come next, so the map is made the target again after the copy.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer());
    glViewport(0, 0, shadowMap_.resolution(), shadowMap_.resolution());
}

// Before fitShadows has succeeded in this frame there is no map to reach, and the answer is false.
bool Renderer::castsShadow(Vec3 centre, float radius) const {
    return shadowFitted_ && shadowMap_.reaches(centre, radius);
}

// Adds one mesh to the map, between beginShadowPass and endShadowPass. It leaves mode_ alone,
// because the pass has set the state for all its casters.
void Renderer::drawShadowCaster(const Mesh& mesh, const Mat4& model, const Mat4* jointMatrices,
                                size_t jointCount) {
    bool skinned = jointMatrices && jointCount > 0;
    MeshProgram* program = depthProgram(skinned);
    if (!program || !uploadMesh(mesh)) return;
    useProgram(program->id);
    if (skinned) setJoints(program->jointCount, jointMatrices, jointCount);
    single_[0] = {model, Color::white()};
    glBindVertexArray(mesh.gpu_.vertexArray);
    setInstances(single_.data(), 1);
    // Joints can carry a skinned mesh beyond its clusters' bounds, so it is drawn whole.
    drawRanges(mesh, skinned ? nullptr : &model, true, 1);
    glBindVertexArray(0);
}

// Goes back to drawing on screen and makes the map available to the mesh shaders.
void Renderer::endShadowPass() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewportWidth_, viewportHeight_);
    mode_ = Mode::None; // world state is set again by the next draw
    applyClip();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.depthTexture());
    // Unit 0 has to be active again: cachedText binds its new texture without choosing a unit, and
    // would otherwise replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    shadowReady_ = true;
    // The shadow matrix may have changed, so each program must take its uniforms again.
    ++lightingVersion_;
}

// Copies the world picture stored by keepWorld onto the screen when its key and size still match;
// key 0 never matches. Returns false when the caller has to draw the world itself. Only colour
// comes back, so later world draws find no depth from the kept scene.
bool Renderer::reuseWorld(std::uint64_t key) {
    if (!key || key != worldKey_ || worldWidth_ != viewportWidth_ || worldHeight_ != viewportHeight_)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor box limits blits too.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, viewportWidth_, viewportHeight_, 0, 0, viewportWidth_, viewportHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void Renderer::keepWorld(std::uint64_t key) {
    // Cleared first, so that each early return leaves no kept picture to reuse.
    worldKey_ = 0;
    if (!key || viewportWidth_ < 1 || viewportHeight_ < 1) return;
    // Quads added so far go to the screen first and become part of the kept picture.
    flushUi();
    if (!worldFramebuffer_) {
        glGenFramebuffers(1, &worldFramebuffer_);
        glGenTextures(1, &worldColor_);
        resources_->track(GpuResources::Kind::Framebuffer, worldFramebuffer_);
        resources_->track(GpuResources::Kind::Texture, worldColor_);
    }
    // New storage only when the viewport changes size. The size is recorded once the framebuffer
    // is complete, so after a failure the next call tries again.
    if (worldWidth_ != viewportWidth_ || worldHeight_ != viewportHeight_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, worldColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewportWidth_, viewportHeight_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldColor_, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) return;
        worldWidth_ = viewportWidth_;
        worldHeight_ = viewportHeight_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, worldFramebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, viewportWidth_, viewportHeight_, 0, 0, viewportWidth_, viewportHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The blit needed the scissor test off; this puts the current clip back.
    applyClip();
    worldKey_ = key;
}

// Darkens or tints what is already drawn, so it has to come after the surfaces it lies on. Depth
// is tested but not written.
void Renderer::drawShade(const Mesh& mesh, const Mat4& model, Color color) {
    MeshProgram* program = shadeProgram();
    if (!program || !uploadMesh(mesh)) return;
    enterMode(Mode::World);
    prepare(*program);
    float start = ShadeFadeStart, end = ShadeFadeEnd;
    if (lighting_.fog) {
        // A shade must be gone before fog hides its floor. If the constants were 25 and 40, fog
        // from 10 to 30 would make the fade 10 to 30. The outer max keeps the end from falling
        // before the start.
        start = std::min(start, lighting_.fogStart);
        end = std::max(start, std::min(end, lighting_.fogEnd));
    }
    // Set at each draw and after prepare, which writes the lighting's fog range to the same
    // uniform.
    glUniform2f(program->fogRange, start, end);
    glFrontFace((view_ * model).determinant3() < 0 ? GL_CW : GL_CCW);
    glEnable(GL_BLEND);
    // Multiplies the screen by the shader's colour: 0.6 over 0.5 leaves 0.3, and white changes
    // nothing.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Pulled towards the eye, so a shade lying on a floor wins against it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    single_[0] = {model, color};
    glBindVertexArray(mesh.gpu_.vertexArray);
    setInstances(single_.data(), 1);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices_.size()), GL_UNSIGNED_INT,
                            nullptr, 1);
    glBindVertexArray(0);
    // All that was changed is put back, as enterMode will not do it while the mode stays World.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(mesh.triangleCount());
}

void Renderer::drawSky() {
    if (!lighting_.sky) return;
    enterMode(Mode::World);
    if (!uploadMesh(skyDome_)) return;
    useProgram(skyProgram_);
    glUniformMatrix4fv(skyViewProjection_, 1, GL_FALSE, viewProjection_.data());
    glUniform3f(skyCamera_, cameraPosition_.x, cameraPosition_.y, cameraPosition_.z);
    uniformColor3(skyZenith_, lighting_.skyZenith);
    uniformColor3(skyHorizon_, lighting_.skyHorizon);
    uniformColor3(skyGround_, lighting_.skyGround);
    // Only where nothing was drawn: the dome sits on the far plane, depth 1.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The camera is inside the dome, where culling could remove the faces it looks at.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyDome_.gpu_.vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyDome_.indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(skyDome_.triangleCount());
}

// Takes the points in pairs, one line for each pair. Five points give two lines, and the last
// point is ignored.
void Renderer::drawLines(const std::vector<Vec3>& points, Color color) {
    if (points.size() < 2) return;
    enterMode(Mode::World);
    useProgram(lineProgram_);
    glUniformMatrix4fv(lineViewProjection_, 1, GL_FALSE, viewProjection_.data());
    glUniform4f(lineColor_, color.r, color.g, color.b, color.a);
    // Lines show through whatever stands in front of them. The test is switched on again below for
    // later world draws.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBindVertexArray(lineVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vec3)), points.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(points.size() / 2 * 2));
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
}

void Renderer::beginUi() {
    enterMode(Mode::Ui);
}

// Quads already in the batch were added under the old clip, so they are drawn before it changes.
// Outside UI mode the new clip is only stored, and enterMode applies it later.
void Renderer::setClip(std::optional<Rect> clip) {
    if (clip_ == clip) return;
    flushUi();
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
    // Edges are rounded, not sizes, so clips that share an edge still meet without a gap.
    long y0 = std::lround(clip_->y), y1 = std::lround(clip_->yMax());
    glEnable(GL_SCISSOR_TEST);
    // In a viewport 600 high, a clip from y 100 to 150 starts at row 600 - 150 = 450 and is 50
    // high. GL refuses negative sizes, hence the max.
    glScissor(static_cast<GLint>(x0), static_cast<GLint>(viewportHeight_ - y1),
              static_cast<GLsizei>(std::max(0L, x1 - x0)), static_cast<GLsizei>(std::max(0L, y1 - y0)));
}

// Adds a quad to the batch; it reaches the screen at the next flush. Texture 0, which
// uploadTexture gives on failure, draws nothing.
void Renderer::drawQuad(Rect screen, Rect uv, unsigned texture, Color tint) {
    // Written as !(w > 0) so that a NaN size is turned away too.
    if (!(screen.w > 0) || !(screen.h > 0) || !texture) return;
    // Nothing to see: a clear fade layer or a hidden panel costs no pixels.
    if (!(tint.a > 0)) return;
    enterMode(Mode::Ui);
    // A texture the batch cannot take forces a draw first, which keeps quads in the order they
    // were added.
    if (!uiBatch_.accepts(texture)) flushUi();
    uiBatch_.add(screen, uv, texture, tint, texture == whiteTexture_ && tint.a >= 1);
}

void Renderer::flushUi() {
    if (uiBatch_.empty()) return;
    // Plain colour needs no texture lookup per pixel.
    useProgram(uiBatch_.texture() == whiteTexture_ ? uiSolidProgram_ : uiProgram_);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(uiBatch_.draw());
}

void Renderer::fillRect(Rect rect, Color color) {
    drawQuad(rect, {0, 0, 1, 1}, whiteTexture_, color);
}

// Returns the texture's GL name, uploading it on first use, or 0 when it exceeds the driver's
// limit. drawQuad skips a 0, while drawMeshes falls back to plain colour.
unsigned Renderer::uploadTexture(const Texture& texture) {
    if (texture.gpu_.ownedBy(resources_)) return texture.gpu_.texture;
    // Too big for this driver: draw nothing rather than fail inside GL every frame.
    if (texture.width_ > maxTextureSize_ || texture.height_ > maxTextureSize_) return 0;
    auto& gpu = texture.gpu_;
    gpu.reset();
    glGenTextures(1, &gpu.texture);
    resources_->track(GpuResources::Kind::Texture, gpu.texture);
    gpu.adopt(resources_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width_, texture.height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels_.data());
    // Only level 0 is uploaded, so the filter must not use mipmaps; the default one does, and the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return gpu.texture;
}

void Renderer::drawImage(Rect rect, const Texture* texture, Color tint, float fillAmount, FillMethod method) {
    ImageFillCrop crop = ImageFill::crop(rect, fillAmount, method);
    // No texture means a plain rectangle in the tint; one that is too big gives 0 and draws
    // nothing.
    drawQuad(crop.screen, crop.uv, texture ? uploadTexture(*texture) : whiteTexture_, tint);
}

// Returns the image of one run of text in one style, rendering it the first time. The size and two
// style letters come before the text, so bold "Hello" at 24 pixels has the key "24b-:Hello".
const Renderer::CachedText* Renderer::cachedText(const std::string& text, const FontStyle& style) {
    // The key is built in a string kept for its room: a cached run costs no allocation.
    std::string& key = textKey_;
    key.clear();
    char head[32];
    int n = std::snprintf(head, sizeof head, "%d%c%c:", style.pixels, style.bold ? 'b' : '-',
                          style.italic ? 'i' : '-');
    key.append(head, static_cast<size_t>(std::max(0, n)));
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
        it = textCache_.emplace(key, entry).first;
        stats_.textCacheSize = textCache_.size();
    }
    // Stamped at each use, which keeps text that is still drawn out of evictText's reach.
    it->second.lastUsedFrame = frame_;
    return &it->second;
}

// Drops text images and layouts that have not been used for more than TextCacheFrames. One last
// used in frame 100 may go after frame 400, so the scan in frame 420 removes it.
void Renderer::evictText() {
    std::erase_if(layoutCache_,
                  [&](const auto& entry) { return entry.second.lastUsedFrame + TextCacheFrames < frame_; });
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (it->second.lastUsedFrame + TextCacheFrames < frame_) {
            // Failed entries have no texture to release.
            if (it->second.texture) resources_->release(GpuResources::Kind::Texture, it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
    resources_->deleteReleased();
}

// Lays out the text once for each mix of size, box, alignment and wrapping. The layout starts at
// 0,0 and drawText adds the rect's position, so text that moves keeps using the same entry.
const TextLayout& Renderer::cachedLayout(Rect rect, std::string_view richText, float fontPixels,
                                         TextAlign align, bool wrap) {
    // Everything that shapes the layout except the rect's position, which only moves it.
    float numbers[3] = {fontPixels, rect.w, rect.h};
    char flags[3] = {static_cast<char>(align.horizontal), static_cast<char>(align.vertical),
                     wrap ? '1' : '0'};
    std::string& key = layoutKey_;
    // The raw bytes of the numbers and flags have a fixed length, so the text after them cannot be
    // mistaken for part of them.
    key.assign(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(flags, sizeof flags);
    key += richText;
    auto it = layoutCache_.find(key);
    if (it == layoutCache_.end()) {
        ++stats_.textLayouts;
        CachedLayout entry{
            TextLayout::layout(*font_, richText, fontPixels, {0, 0, rect.w, rect.h}, align, wrap)};
        it = layoutCache_.emplace(key, std::move(entry)).first;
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
        // A run's own colour replaces the caller's, but the alphas multiply, so coloured words
        // fade with the rest: 0.5 and 0.5 give 0.25.
        if (run.color) tint = {run.color->r, run.color->g, run.color->b, run.color->a * color.a};
        // Rounded to whole pixels and sized from the image itself, as the nearest sampling of text
        // images needs.
        Rect screen{std::round(rect.x + run.rect.x), std::round(rect.y + run.rect.y),
                    static_cast<float>(image->width), static_cast<float>(image->height)};
        drawQuad(screen, {0, 0, 1, 1}, image->texture, tint);
    }
}

// Measures afresh at each call; the layout cache is not used.
Vec2 Renderer::measureText(std::string_view richText, float fontPixels, std::optional<float> wrapWidth) {
    return TextLayout::measure(*font_, richText, fontPixels, wrapWidth);
}

// Reads the frame back and writes it as a PNG without alpha. Row y is swapped with row height - 1
// - y to turn the picture upright; the middle row of an odd height stays where it is.
bool Renderer::saveScreenshot(const std::filesystem::path& png, std::string& error) {
    // Quads still waiting in the batch would be missing from the picture.
    flushUi();
    if (viewportWidth_ < 1 || viewportHeight_ < 1) {
        error = png.string() + ": cannot save a screenshot before beginFrame";
        return false;
    }
    // RGBA bytes are the one read-back format every GL and WebGL2 context must offer.
    size_t width = static_cast<size_t>(viewportWidth_);
    std::vector<std::uint8_t> rgba(width * 4 * static_cast<size_t>(viewportHeight_));
    // Rows are read without padding, to match the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewportWidth_, viewportHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    size_t row = width * 3;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(viewportHeight_));
    // Copies three of every four bytes: pixel 5 moves from bytes 20..22 to 15..17.
    for (size_t i = 0, n = width * static_cast<size_t>(viewportHeight_); i < n; ++i)
        for (size_t c = 0; c < 3; ++c)
            pixels[i * 3 + c] = rgba[i * 4 + c];
    // GL returns the bottom row first.
    for (int y = 0; y < viewportHeight_ / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
                         pixels.begin() +
                             static_cast<std::ptrdiff_t>(static_cast<size_t>(viewportHeight_ - 1 - y) * row));
    return PngFile::writeRgb(png, viewportWidth_, viewportHeight_, pixels, error);
}

} // namespace engine
