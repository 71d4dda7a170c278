// The renderer's set-up (programs, meshes, frame buffers) and the frame as a whole: the 3D view
// of each camera, then the UI over it, and reading the picture back. The passes live in
// GlRendererScene.cpp (meshes), GlRendererShadows.cpp, GlRendererSky.cpp, GlRendererEffects.cpp
// (trails and particles), GlRendererUi.cpp and GlRendererText.cpp.
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/World.h"
#include "engine/render/gl/GlRendererParts.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Ui.h"

namespace {
// The calling thread's own CPU time: what the renderer's work costs, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000 ns give 2000.5. Callers use
    // only the difference of two readings taken on one thread.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Returns the shader, or 0 with the driver's log in error. Success leaves error as it was, which
// matters because ok() takes an empty error_ to mean that set-up worked.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    // A null length array tells OpenGL that the text ends at its zero byte. OpenGL copies the
    // source, so src need not outlive the call.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from both sources, or returns 0 with error filled in. Each failure path frees
// what was made before it, so the caller has nothing to clean up.
GLuint link(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; OpenGL frees it together with the program. The
    // program is thus the one object left to own.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Order matters here: #version has to come before the rest of the source, and the defines must
// precede any code that tests them.
std::string withFog(const char* body, const char* defines = "") {
    return std::string("#version 330 core\n") + defines + glsl::kFogFunction + body;
}
// Puts the capsule functions between the fog function and the body, so the body can call either.
std::string meshVertex(const char* body, const char* defines) {
    return withFog(glsl::kCapsuleFunctions, defines) + body;
}
}  // namespace

// ---------------------------------------------------------------- set-up

GlRenderer::GlRenderer() {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // On failure error_ is set and the remaining handles stay 0 and glyphs_ null. ok() is then
    // false and render() returns at once.
    if (!buildPrograms()) return;
    buildMeshes();
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);

    // Trails and particles share this buffer with different layouts, 7 floats a vertex for trails
    // and 8 for particles. Each pass therefore sets its own attribute pointers when it draws, not
    // here.
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    // The vertex array records, for each attribute, the buffer bound at the time of
    // glVertexAttribPointer, so uiVbo_ must be bound before the calls below. A UiVertex is 14
    // floats, hence a stride of 56 bytes with the attributes at 0, 8, 16, 32 and 40. A change to
    // the struct must be matched here.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei uiStride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(offsetof(UiVertex, fx)));
    glBindVertexArray(0);

    glyphs_ = std::make_unique<GlyphCache>();
    // Missing glyphs are not fatal: error_ stays empty, so the renderer still counts as ok and
    // draws everything but text.
    if (!glyphs_->ok()) Log::warning("UI text will not be drawn: " + glyphs_->error());
    // Starting capacities only, to spare the first frames repeated growth; both vectors can grow
    // past them.
    uiVerts_.reserve(8192);
    instanceData_.reserve(4096 * kInstanceFloats);
}

GlRenderer::~GlRenderer() {
    // The OpenGL context must still be current for all the deletes below. After a failed set-up
    // many names are still 0, and the glDelete calls ignore those.
    glyphs_.reset();
    for (auto& [path, tex] : sprites_)
        if (tex.texture) glDeleteTextures(1, &tex.texture);
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (const Program& p : meshProgs_)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {depthProg_.id, skyProg_.id, trailProg_.id, particleProg_.id, uiProg_.id})
        if (p) glDeleteProgram(p);
    if (skyTex_) glDeleteTextures(1, &skyTex_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    destroyTarget(scene_);
    destroyTarget(resolve_);
    destroyTarget(final_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

bool GlRenderer::buildPrograms() {
    struct ProgramSource {
        Program* program;
        std::string vs, fs;
    };
    static constexpr int kTaps[kShadowKinds] = {0, 1, 4};  // none, hard, soft
    // Index i encodes both choices: the first kShadowKinds programs have no point or spot lights,
    // the next ones do, and the remainder picks the shadow kind. Index 4 has local lights and 4 %
    // 3 = 1, so hard shadows with one lookup. meshProgram() relies on this same order.
    for (size_t i = 0; i < meshProgs_.size(); ++i) {
        Program& p = meshProgs_[i];
        p.lit = true;
        p.localLights = i >= kShadowKinds;
        p.shadowTaps = kTaps[i % kShadowKinds];
        std::string defines = p.localLights ? "#define LOCAL_LIGHTS\n" : "";
        // With no shadows SHADOW_TAPS stays undefined instead of being 0, so the shader can leave
        // the lookup out by testing for the name.
        if (p.shadowTaps) defines += fmt::format("#define SHADOW_TAPS {}\n", p.shadowTaps);
        p.id = link(meshVertex(glsl::kMeshVertex, defines.c_str()), withFog(glsl::kMeshFragment, defines.c_str()), error_);
        // Programs already linked keep their ids in their Program, and the destructor deletes
        // them.
        if (!p.id) return false;
    }
    // Only sources wrapped by withFog or meshVertex get the version line, the defines and the fog
    // function; the others reach the compiler exactly as written in glsl.
    const ProgramSource sources[] = {
        {&depthProg_, meshVertex(glsl::kDepthVertex, ""), glsl::kDepthFragment},
        {&skyProg_, glsl::kSkyVertex, glsl::kSkyFragment},
        {&trailProg_, withFog(glsl::kTrailVertex), withFog(glsl::kTrailFragment)},
        {&particleProg_, withFog(glsl::kParticleVertex), withFog(glsl::kParticleFragment)},
        {&uiProg_, glsl::kUiVertex, glsl::kUiFragment},
    };
    for (const ProgramSource& s : sources) {
        s.program->id = link(s.vs, s.fs, error_);
        if (!s.program->id) return false;
    }
    return true;
}

const GlRenderer::Program& GlRenderer::meshProgram(bool localLights) const {
    // Reads shadow_, so it gives the right program only once the shadows for the current view are
    // settled. Local lights with soft shadows give 3 + 2 = 5, the last program.
    const int kind = !shadow_.active ? 0 : shadow_.soft ? 2 : 1;
    return meshProgs_[static_cast<size_t>((localLights ? kShadowKinds : 0) + kind)];
}

void GlRenderer::buildMeshes() {
    for (int i = 0; i < kMeshSlots; ++i) {
        // The inverse of slotOf(): the quotient is the primitive and the remainder its detail
        // level. The order of PrimitiveType therefore decides which slot holds which mesh.
        MeshData data = buildPrimitiveMesh(static_cast<PrimitiveType>(i / kPrimitiveDetails), i % kPrimitiveDetails);
        GpuMesh& m = meshes_[static_cast<size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The element buffer binding is stored in the vertex array itself, so it is bound while
        // m.vao is bound and not unbound before it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, cap)));
        // Locations 3 to 12 carry per-instance data; divisor 1 advances them once per instance
        // instead of once per vertex. They are only enabled here, so their buffer and offsets must
        // be set before the mesh is drawn.
        for (GLuint loc = 3; loc <= 12; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.vertexCount = static_cast<GLsizei>(data.vertices.size());
    }
    glBindVertexArray(0);
}

// Colour may be a texture or a renderbuffer, which have separate delete calls, so colorIsTexture
// must still describe the existing attachment when this runs.
void GlRenderer::destroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) {
        if (t.colorIsTexture) glDeleteTextures(1, &t.color);
        else glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    // Clearing the names makes a second call harmless and makes the next ensureTarget() build
    // afresh.
    t = Target{};
}

void GlRenderer::ensureTarget(Target& t, int w, int h, int samples, bool depth, bool colorTexture) {
    // Called every frame, so an unchanged target returns here at no cost. Any difference rebuilds
    // it and loses its contents. Only a rebuild leaves t.fbo bound, so callers must bind the frame
    // buffer they want themselves.
    if (t.fbo && t.width == w && t.height == h && t.samples == samples && (t.depth != 0) == depth &&
        t.colorIsTexture == colorTexture)
        return;
    destroyTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    t.colorIsTexture = colorTexture;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (colorTexture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, which this texture does not have; without
        // this line it could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // All attachments of a frame buffer need the same sample count, so depth follows the
        // colour buffer here.
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // An incomplete frame buffer is logged but not reported to the caller, and the frame goes on.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error(fmt::format("The {}x{} frame buffer ({} samples) is incomplete", w, h, samples));
}

// ---------------------------------------------------------------- frame

void GlRenderer::render(World& world, int width, int height) {
    // Returning here leaves the last frame, its size and its stats untouched, so present() can
    // still show it.
    if (!ok() || width <= 0 || height <= 0) return;
    stats_ = {};
    const double frameStart = threadCpuMs();
    width_ = width;
    height_ = height;
    RenderSystem* rs = world.system<RenderSystem>();
    // These pointers reach into the world's render system, or to the defaults when it has none,
    // and are fetched anew each frame because the world may differ.
    settings_ = rs ? &rs->settings : &defaultSettings_;
    quality_ = rs ? &rs->quality : &defaultQuality_;
    if (auto* assets = world.system<AssetStore>()) assetRoot_ = assets->root();
    sceneTime_ = world.time().time;

    auto pipeline = quality_->activeRenderPipeline();
    const float scale = pipeline ? Mathf::Clamp(pipeline->renderScale, 0.25f, 2.0f) : 1.0f;
    int samples = pipeline ? std::clamp(pipeline->msaa, 1, 8) : 1;
    // The driver's limit can lower the requested count; the inner max keeps it at 1 or more.
    samples = std::min(samples, std::max(1, static_cast<int>(maxSamples_)));
    // The lower bound matters for tiny windows: 1 pixel at scale 0.25 rounds to 0 and is raised to
    // 1. The upper bound acts on each side separately, and the final blit stretches the picture
    // back to the frame's shape.
    const int sw = std::clamp(static_cast<int>(std::lround(width * scale)), 1, static_cast<int>(maxTextureSize_));
    const int sh = std::clamp(static_cast<int>(std::lround(height * scale)), 1, static_cast<int>(maxTextureSize_));

    // At full size without multisampling the 3D view is drawn straight into the frame image.
    const bool direct = samples <= 1 && sw == width && sh == height;
    // The frame image needs a depth buffer only when the 3D view is drawn straight into it, so
    // switching between the two ways rebuilds it.
    ensureTarget(final_, width, height, 0, direct, true);
    if (!direct) ensureTarget(scene_, sw, sh, samples > 1 ? samples : 0, true, samples <= 1);
    // A multisampled view at full size resolves straight into the frame image; at another size
    // it resolves first, then scales.
    const bool fullSize = sw == width && sh == height;
    if (samples > 1 && !fullSize) ensureTarget(resolve_, sw, sh, 0, false, true);
    sceneFbo_ = direct ? final_.fbo : scene_.fbo;

    const double gatherStart = threadCpuMs();
    // Must come before the camera loop and the main light, as both read what it collects.
    gather_.gather(world);
    mainLight_ = gather_.mainLight(*settings_);
    stats_.gatherMs = threadCpuMs() - gatherStart;

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sw, sh);
    // glClear obeys the scissor test and the depth mask, so state left by earlier drawing could
    // keep part of the target from being cleared. Whatever no camera covers stays black.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Drops last frame's shadows, so the first camera drawn cannot reuse a stale map.
    shadow_ = {};
    bool shadowDrawn = false;
    for (const CameraView& cam : gather_.cameras) {
        const ViewportRect& r = cam.camera->rect;
        // Both edges are clamped, not the size: a rect at x -0.1 with width 0.5 covers 0 to 0.4.
        const float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
        const float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
        // Rounding the edges and subtracting keeps neighbouring views free of gaps and overlaps.
        // In a target 1281 wide split at 0.5, the left view takes 0 to 641 and the right one the
        // other 640.
        const int vx = static_cast<int>(std::lround(x0 * sw)), vy = static_cast<int>(std::lround(y0 * sh));
        const int vw = static_cast<int>(std::lround(x1 * sw)) - vx, vh = static_cast<int>(std::lround(y1 * sh)) - vy;
        if (vw <= 0 || vh <= 0) continue;
        // Small views (a mirror) reuse the shadow map of the big view before them.
        const bool big = static_cast<double>(vw) * vh >= 0.25 * sw * sh;
        // A small view still gets its own shadows while no earlier camera has drawn any. In a
        // 1280x720 target a 320x180 view is a sixteenth of the area, below the quarter that counts
        // as big.
        renderCamera(cam, vx, vy, vw, vh, big || !shadowDrawn);
        shadowDrawn = shadowDrawn || shadow_.active;
    }
    // Blits are clipped by the scissor test too, so a camera's rectangle must not stay in force.
    glDisable(GL_SCISSOR_TEST);

    // Otherwise: resolve and scale the 3D picture into the frame image.
    if (!direct) {
        GLuint from = scene_.fbo;
        if (samples > 1 && fullSize) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (samples > 1) {
            // OpenGL cannot resolve samples and change size in one blit. A 1920x1080 frame at
            // scale 0.5 with 4 samples resolves at 960x540 first and is then stretched to full
            // size.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolve_.fbo;
        }
        if (samples <= 1 || !fullSize) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              fullSize ? GL_NEAREST : GL_LINEAR);
        }
    }

    // Drawn after the scaling and at the frame's own size, so a low render scale does not blur the
    // UI.
    renderUi(world, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
    stats_.frameMs = threadCpuMs() - frameStart;
}

void GlRenderer::present(int width, int height) {
    if (!hasFrame_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window may have been resized since the frame was drawn; the old picture is then
    // stretched with smoothing until the next render().
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      (width == width_ && height == height_) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // Leaves the outputs untouched when there is no frame.
    if (!hasFrame_) return false;
    width = width_;
    height = height_;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    // Rows are packed without padding, matching the size rgba was given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL gives the bottom row first.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<long>(row * static_cast<size_t>(y)),
                         rgba.begin() + static_cast<long>(row * static_cast<size_t>(y + 1)),
                         rgba.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)));
    // Blending can leave other alpha values in the image, which would make a saved picture partly
    // see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool GlRenderer::saveScreenshot(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!readPixels(pixels, w, h)) {
        error = "no frame has been drawn yet";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no directory. A failure here is not reported
    // through ec; it shows up as the write below failing.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void GlRenderer::setFocusedField(InputField* field) { focused_ = field; }
InputField* GlRenderer::focusedField() const { return focused_.get(); }
