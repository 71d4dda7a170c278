#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/render/gl/SkyGradient.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Ui.h"

namespace {
constexpr int kInstanceFloats = 16 + 9 + 4 + 4;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr int kMaxDirLights = 4;
constexpr int kMaxLocalLights = 8;
constexpr int kMaxParticlesPerSystem = 4000;
constexpr float kShadowBackReach = 100.0f;  // casters this far towards the light from the view still cast
constexpr float kConeHalfAngle = 25.0f;       // particle emission cone around the emitter's forward

bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }

template <class T> const T* firstUsable(const GameObject& g) {
    for (auto& c : g.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && usable(*t)) return t;
    return nullptr;
}

GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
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

std::string withFog(const char* body, const char* defines = "") {
    return std::string("#version 330 core\n") + defines + glsl::kFogFunction + body;
}
std::string meshVertex(const char* body, const char* defines) {
    return std::string("#version 330 core\n") + defines + glsl::kCapsuleFunctions + body;
}

// Frustum planes (a, b, c, d with unit normals pointing inwards) of a view-projection.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                auto& p = planes[static_cast<size_t>(i * 2 + s)];
                const float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[static_cast<size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
    }
    bool touches(Vec3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

bool inMask(int mask, int layer) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

void setColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

Color scaled(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// A small integer hash for particle randomness (the same particle gets the same numbers every frame).
float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

bool isCjkBreakable(char32_t cp) {
    // Han, kana and CJK punctuation break anywhere; Hangul breaks at spaces like Latin.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}
}  // namespace

Color tintedColor(Color c, const Selectable& s) {
    const Color tint = s.currentTint();
    const Color& normal = s.normalColor;
    auto same = [](float a, float b) { return std::fabs(a - b) <= 2.0f / 255.0f; };
    if (same(c.r, normal.r) && same(c.g, normal.g) && same(c.b, normal.b) && same(c.a, normal.a)) return tint;
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// ---------------------------------------------------------------- set-up

GlRenderer::GlRenderer() {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    if (!buildPrograms()) return;
    buildMeshes();
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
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
    if (!glyphs_->ok()) Log::warning("UI text will not be drawn: " + glyphs_->error());
    uiVerts_.reserve(8192);
    instanceData_.reserve(4096 * kInstanceFloats);
}

GlRenderer::~GlRenderer() {
    glyphs_.reset();
    for (auto& [path, tex] : sprites_)
        if (tex.texture) glDeleteTextures(1, &tex.texture);
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (GLuint p : {meshProg_.id, meshLocalProg_.id, depthProg_.id, skyProg_.id, trailProg_.id, particleProg_.id,
                     uiProg_.id})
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
    struct Spec {
        Program* program;
        std::string vs, fs;
    };
    const Spec specs[] = {
        {&meshProg_, meshVertex(glsl::kMeshVertex, ""), withFog(glsl::kMeshFragment)},
        {&meshLocalProg_, meshVertex(glsl::kMeshVertex, "#define LOCAL_LIGHTS\n"),
         withFog(glsl::kMeshFragment, "#define LOCAL_LIGHTS\n")},
        {&depthProg_, meshVertex(glsl::kDepthVertex, ""), glsl::kDepthFragment},
        {&skyProg_, glsl::kSkyVertex, glsl::kSkyFragment},
        {&trailProg_, glsl::kTrailVertex, withFog(glsl::kTrailFragment)},
        {&particleProg_, glsl::kParticleVertex, withFog(glsl::kParticleFragment)},
        {&uiProg_, glsl::kUiVertex, glsl::kUiFragment},
    };
    for (const Spec& s : specs) {
        s.program->id = link(s.vs, s.fs, error_);
        if (!s.program->id) return false;
    }
    return true;
}

void GlRenderer::buildMeshes() {
    for (int i = 0; i < 5; ++i) {
        MeshData data = buildPrimitiveMesh(static_cast<PrimitiveType>(i));
        GpuMesh& m = meshes_[static_cast<size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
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
        for (GLuint loc = 3; loc <= 11; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        m.indexCount = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);
}

void GlRenderer::destroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) {
        if (t.colorIsTexture) glDeleteTextures(1, &t.color);
        else glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlRenderer::ensureTarget(Target& t, int w, int h, int samples, bool depth, bool colorTexture) {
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
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error(fmt::format("The {}x{} frame buffer ({} samples) is incomplete", w, h, samples));
}

void GlRenderer::ensureShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

// ---------------------------------------------------------------- frame

void GlRenderer::render(World& world, int width, int height) {
    if (!ok() || width <= 0 || height <= 0) return;
    stats_ = {};
    width_ = width;
    height_ = height;
    RenderSystem* rs = world.system<RenderSystem>();
    settings_ = rs ? &rs->settings : &defaultSettings_;
    quality_ = rs ? &rs->quality : &defaultQuality_;
    if (auto* assets = world.system<AssetStore>()) assetRoot_ = assets->root();
    sceneTime_ = world.time().time;

    auto pipeline = quality_->activeRenderPipeline();
    const float scale = pipeline ? Mathf::Clamp(pipeline->renderScale, 0.25f, 2.0f) : 1.0f;
    int samples = pipeline ? std::clamp(pipeline->msaa, 1, 8) : 1;
    samples = std::min(samples, std::max(1, static_cast<int>(maxSamples_)));
    const int sw = std::clamp(static_cast<int>(std::lround(width * scale)), 1, static_cast<int>(maxTextureSize_));
    const int sh = std::clamp(static_cast<int>(std::lround(height * scale)), 1, static_cast<int>(maxTextureSize_));

    // At full size without multisampling the 3D view is drawn straight into the frame image.
    const bool direct = samples <= 1 && sw == width && sh == height;
    ensureTarget(final_, width, height, 0, direct, true);
    if (!direct) ensureTarget(scene_, sw, sh, samples > 1 ? samples : 0, true, samples <= 1);
    if (samples > 1) ensureTarget(resolve_, sw, sh, 0, false, true);
    sceneFbo_ = direct ? final_.fbo : scene_.fbo;

    gather_.gather(world);
    mainLight_ = gather_.mainLight(*settings_);

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    shadow_ = {};
    bool shadowDrawn = false;
    for (const CameraView& cam : gather_.cameras) {
        const ViewportRect& r = cam.camera->rect;
        const float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
        const float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
        const int vx = static_cast<int>(std::lround(x0 * sw)), vy = static_cast<int>(std::lround(y0 * sh));
        const int vw = static_cast<int>(std::lround(x1 * sw)) - vx, vh = static_cast<int>(std::lround(y1 * sh)) - vy;
        if (vw <= 0 || vh <= 0) continue;
        // Small views (a mirror) reuse the shadow map of the big view before them.
        const bool big = static_cast<double>(vw) * vh >= 0.25 * sw * sh;
        renderCamera(cam, vx, vy, vw, vh, big || !shadowDrawn);
        shadowDrawn = shadowDrawn || shadow_.active;
    }
    glDisable(GL_SCISSOR_TEST);

    // Otherwise: resolve and scale the 3D picture into the frame image.
    if (!direct) {
        GLuint from = scene_.fbo;
        if (samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolve_.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          (sw == width && sh == height) ? GL_NEAREST : GL_LINEAR);
    }

    renderUi(world, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
}

void GlRenderer::present(int width, int height) {
    if (!hasFrame_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      (width == width_ && height == height_) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!hasFrame_) return false;
    width = width_;
    height = height_;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL gives the bottom row first.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<long>(row * static_cast<size_t>(y)),
                         rgba.begin() + static_cast<long>(row * static_cast<size_t>(y + 1)),
                         rgba.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)));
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
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void GlRenderer::setFocusedField(InputField* field) { focused_ = field; }
InputField* GlRenderer::focusedField() const { return focused_.get(); }

// ---------------------------------------------------------------- 3D

void GlRenderer::setInstancePointers(GLuint vao, size_t firstInstance) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = firstInstance * static_cast<size_t>(kInstanceStride);
    auto at = [base](int floats) { return reinterpret_cast<void*>(base + static_cast<size_t>(floats) * sizeof(float)); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(static_cast<int>(c) * 4));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + static_cast<int>(c) * 3));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(29));
}

void GlRenderer::uploadInstances(const std::vector<std::uint32_t>& extra) {
    instanceData_.clear();
    auto pack = [this](const MeshInstance& m) {
        instanceData_.insert(instanceData_.end(), m.model.m.begin(), m.model.m.end());
        for (const Vec3& c : m.normalMatrix) instanceData_.insert(instanceData_.end(), {c.x, c.y, c.z});
        instanceData_.insert(instanceData_.end(), {m.color.r, m.color.g, m.color.b, m.color.a});
        const float flags = static_cast<float>((m.receiveShadows ? 1 : 0) | (m.unlit ? 2 : 0));
        instanceData_.insert(instanceData_.end(), {m.emission.r, m.emission.g, m.emission.b, flags});
    };
    size_t count = 0;
    for (size_t p = 0; p < visible_.size(); ++p) {
        instanceFirst_[p] = count;
        for (std::uint32_t i : visible_[p]) pack(gather_.meshes[i]);
        count += visible_[p].size();
    }
    extraFirst_ = count;
    for (std::uint32_t i : extra) pack(gather_.meshes[i]);
    const size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

void GlRenderer::drawInstances(const Program& p) {
    const GLint capsule = p.loc("uCapsule");
    // Boxes (buildings) first and planes (the ground) last, so that most hidden surfaces fail the depth test.
    static constexpr PrimitiveType kOrder[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Capsule,
                                               PrimitiveType::Sphere, PrimitiveType::Plane};
    for (PrimitiveType type : kOrder) {
        const auto i = static_cast<size_t>(type);
        if (visible_[i].empty()) continue;
        const GpuMesh& m = meshes_[i];
        setInstancePointers(m.vao, instanceFirst_[i]);
        glUniform1i(capsule, type == PrimitiveType::Capsule ? 1 : 0);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(visible_[i].size()));
        ++stats_.drawCalls;
    }
}

void GlRenderer::renderShadowMap(const CameraView& cam, float fovY, float aspect, float nearZ, float farZ) {
    const QualitySettings& q = *quality_;
    const LightInfo* light = mainLight_;
    auto pipeline = q.activeRenderPipeline();
    if (!light || light->shadows == LightShadows::None || q.shadows == ShadowQuality::Disable) return;
    if (pipeline && !pipeline->shadowsEnabled) return;
    const float dist = std::min(q.shadowDistance, farZ);
    if (!(dist > nearZ)) return;

    static constexpr int kSizes[] = {512, 1024, 2048, 4096};
    const int size = std::min(kSizes[std::clamp(static_cast<int>(q.shadowResolution), 0, 3)],
                              static_cast<int>(maxTextureSize_));
    ensureShadowMap(size);

    // A sphere around the part of the view that gets shadows.
    const float ty = std::tan(fovY * Mathf::Deg2Rad * 0.5f), tx = ty * aspect;
    Vec3 corners[8];
    int n = 0;
    for (float z : {nearZ, dist})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[n++] = cam.position + cam.forward * z + cam.right * (sx * tx * z) + cam.up * (sy * ty * z);
    Vec3 centre;
    for (const Vec3& c : corners) centre += c;
    centre = centre / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, Vec3::Distance(c, centre));
    radius = std::ceil(radius);

    const Vec3 F = light->direction;
    const Vec3 upHint = std::fabs(F.y) < 0.99f ? Vec3::up() : Vec3::forward();
    const Vec3 R = Vec3::Cross(upHint, F).normalized();
    const Vec3 U = Vec3::Cross(F, R);
    // Whole texels only, so that the shadows do not crawl as the view moves.
    const float texel = 2.0f * radius / static_cast<float>(size);
    const float cx = std::floor(Vec3::Dot(centre, R) / texel) * texel;
    const float cy = std::floor(Vec3::Dot(centre, U) / texel) * texel;
    centre = R * cx + U * cy + F * Vec3::Dot(centre, F);

    CameraView lightView;
    lightView.position = centre - F * (radius + kShadowBackReach);
    lightView.right = R;
    lightView.up = U;
    lightView.forward = F;
    const float depth = 2.0f * radius + kShadowBackReach;
    const Mat4 view = lightView.view();
    const Mat4 viewProj = Mat4::ortho(-radius, radius, -radius, radius, 0.0f, depth) * view;

    for (auto& v : visible_) v.clear();
    for (std::uint32_t i = 0; i < gather_.meshes.size(); ++i) {
        const MeshInstance& m = gather_.meshes[i];
        if (!m.castShadows || m.transparent) continue;
        const Vec3 e = view.transformPoint(m.center);
        if (std::fabs(e.x) > radius + m.radius || std::fabs(e.y) > radius + m.radius) continue;
        if (-e.z < -m.radius || -e.z > depth + m.radius) continue;
        visible_[static_cast<size_t>(m.primitive)].push_back(i);
        ++stats_.shadowCasters;
    }
    uploadInstances(noExtra_);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Only the faces turned away from the light go into the map: half the work for closed
    // shapes, no acne on lit faces, and the ground (facing the light) costs nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // No depth offset: the back faces stored are well behind the lit faces, and an offset
    // would push them past the ground right behind an object (its shadow would break up).
    glUseProgram(depthProg_.id);
    glUniformMatrix4fv(depthProg_.loc("uViewProj"), 1, GL_FALSE, viewProj.data());
    drawInstances(depthProg_);
    glCullFace(GL_BACK);

    const bool soft = light->shadows == LightShadows::Soft && q.shadows == ShadowQuality::All;
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);

    Mat4 bias = Mat4::translate({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
    shadow_.active = true;
    shadow_.soft = soft;
    shadow_.strength = light->shadowStrength;
    shadow_.distance = dist;
    shadow_.texelWorld = texel;
    shadow_.matrix = bias * viewProj;
}

void GlRenderer::setSceneUniforms(const Program& p, const CameraView& cam, const Mat4& viewProj) {
    const RenderSettings& rs = *settings_;
    glUniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(p.loc("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
    glUniform3f(p.loc("uCameraForward"), cam.forward.x, cam.forward.y, cam.forward.z);

    int fogMode = 0;
    if (rs.fog) fogMode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(p.loc("uFogMode"), fogMode);
    setColor3(p.loc("uFogColor"), rs.fogColor);
    glUniform3f(p.loc("uFogParams"), rs.fogStartDistance, rs.fogEndDistance, std::max(0.0f, rs.fogDensity));
    if (p.id != meshProg_.id && p.id != meshLocalProg_.id) return;

    // Ambient: one colour, or sky / equator / ground by the normal's height.
    const float ai = std::max(0.0f, rs.ambientIntensity);
    Color sky = rs.ambientLight, equator = rs.ambientLight, ground = rs.ambientLight;
    if (rs.ambientMode == AmbientMode::Trilight) {
        equator = rs.ambientEquatorColor;
        ground = rs.ambientGroundColor;
    } else if (rs.ambientMode == AmbientMode::Skybox && rs.skybox) {
        const Material& m = *rs.skybox;
        sky = scaled(Color::Lerp(m.horizonColor, m.topColor, 0.5f), m.exposure);
        equator = scaled(m.horizonColor, m.exposure);
        ground = scaled(m.groundColor, m.exposure);
    }
    setColor3(p.loc("uAmbientSky"), scaled(sky, ai));
    setColor3(p.loc("uAmbientEquator"), scaled(equator, ai));
    setColor3(p.loc("uAmbientGround"), scaled(ground, ai));

    // Directional lights, the main light first; then point and spot lights.
    float dirs[kMaxDirLights * 3] = {}, dirColors[kMaxDirLights * 3] = {};
    float localPos[kMaxLocalLights * 4] = {}, localDir[kMaxLocalLights * 4] = {}, localColors[kMaxLocalLights * 3] = {};
    int dirCount = 0, localCount = 0, shadowIndex = -1;
    auto addDir = [&](const LightInfo& l) {
        if (dirCount >= kMaxDirLights) return;
        const size_t k = static_cast<size_t>(dirCount) * 3;
        dirs[k] = l.direction.x;
        dirs[k + 1] = l.direction.y;
        dirs[k + 2] = l.direction.z;
        dirColors[k] = l.color.r;
        dirColors[k + 1] = l.color.g;
        dirColors[k + 2] = l.color.b;
        ++dirCount;
    };
    if (mainLight_) {
        if (shadow_.active) shadowIndex = 0;
        addDir(*mainLight_);
    }
    for (const LightInfo& l : gather_.lights) {
        if (&l == mainLight_) continue;
        if (l.type == LightType::Directional) {
            addDir(l);
        } else if (localCount < kMaxLocalLights && l.range > 0) {
            const size_t k4 = static_cast<size_t>(localCount) * 4, k3 = static_cast<size_t>(localCount) * 3;
            localPos[k4] = l.position.x;
            localPos[k4 + 1] = l.position.y;
            localPos[k4 + 2] = l.position.z;
            localPos[k4 + 3] = l.range;
            localDir[k4] = l.direction.x;
            localDir[k4 + 1] = l.direction.y;
            localDir[k4 + 2] = l.direction.z;
            localDir[k4 + 3] = l.type == LightType::Spot
                                   ? std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                                   : -2.0f;
            localColors[k3] = l.color.r;
            localColors[k3 + 1] = l.color.g;
            localColors[k3 + 2] = l.color.b;
            ++localCount;
        }
    }
    glUniform1i(p.loc("uDirCount"), dirCount);
    glUniform3fv(p.loc("uDirDir"), kMaxDirLights, dirs);
    glUniform3fv(p.loc("uDirColor"), kMaxDirLights, dirColors);
    if (p.id == meshLocalProg_.id) {
        glUniform1i(p.loc("uLocalCount"), localCount);
        glUniform4fv(p.loc("uLocalPos"), kMaxLocalLights, localPos);
        glUniform4fv(p.loc("uLocalDir"), kMaxLocalLights, localDir);
        glUniform3fv(p.loc("uLocalColor"), kMaxLocalLights, localColors);
    }

    glUniform1i(p.loc("uShadowLight"), shadowIndex);
    glUniform1i(p.loc("uShadowMap"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniformMatrix4fv(p.loc("uShadowMatrix"), 1, GL_FALSE, shadow_.matrix.data());
    glUniform1i(p.loc("uShadowSoft"), shadow_.soft ? 1 : 0);
    glUniform1f(p.loc("uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1f(p.loc("uShadowStrength"), shadow_.strength);
    glUniform1f(p.loc("uShadowDistance"), std::max(shadow_.distance, 1e-3f));
    glUniform1f(p.loc("uShadowNormalOffset"), shadow_.texelWorld * 1.5f);
}

void GlRenderer::drawSky(const CameraView& cam, const Mat4& proj) {
    const Material& m = *settings_->skybox;
    // The gradient texture is made again only when the sky material changes.
    const std::array<float, 10> key{m.topColor.r,     m.topColor.g,     m.topColor.b,    m.horizonColor.r,
                                    m.horizonColor.g, m.horizonColor.b, m.groundColor.r, m.groundColor.g,
                                    m.groundColor.b,  m.exposure};
    if (!skyTex_ || key != skyKey_) {
        skyKey_ = key;
        std::array<std::uint8_t, kSkyTexels * 4> texels{};
        for (int i = 0; i < kSkyTexels; ++i) {
            const float y = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(kSkyTexels - 1);
            const Color c = skyGradient(m, y);
            const size_t k = static_cast<size_t>(i) * 4;
            texels[k] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            texels[k + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            texels[k + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            texels[k + 3] = 255;
        }
        if (!skyTex_) glGenTextures(1, &skyTex_);
        glBindTexture(GL_TEXTURE_1D, skyTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, kSkyTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    }
    CameraView still = cam;
    still.position = Vec3{};
    const Mat4 inv = (proj * still.view()).inverse();
    glUseProgram(skyProg_.id);
    glUniformMatrix4fv(skyProg_.loc("uInvViewProj"), 1, GL_FALSE, inv.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_1D, skyTex_);
    glUniform1i(skyProg_.loc("uGradient"), 1);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
}

void GlRenderer::renderCamera(const CameraView& cam, int vx, int vy, int vw, int vh, bool primaryShadows) {
    ++stats_.cameras;
    const Camera& c = *cam.camera;
    const float nearZ = std::max(c.nearClipPlane, 0.01f);
    const float farZ = std::max(c.farClipPlane, nearZ + 0.01f);
    const float fov = Mathf::Clamp(c.fieldOfView, 1.0f, 179.0f);
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 proj = Mat4::perspective(fov, aspect, nearZ, farZ);
    const Mat4 viewProj = proj * cam.view();

    if (primaryShadows) {
        shadow_ = {};
        renderShadowMap(cam, fov, aspect, nearZ, farZ);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    const bool sky = c.clearFlags == CameraClearFlags::Skybox && settings_->skybox;
    const Color bg = sky ? Color::black() : c.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What this camera sees.
    const Frustum frustum(viewProj);
    for (auto& v : visible_) v.clear();
    transparent_.clear();
    for (std::uint32_t i = 0; i < gather_.meshes.size(); ++i) {
        const MeshInstance& m = gather_.meshes[i];
        if (!inMask(c.cullingMask, m.layer) || !frustum.touches(m.center, m.radius)) continue;
        if (m.transparent) transparent_.push_back(i);
        else visible_[static_cast<size_t>(m.primitive)].push_back(i);
        ++stats_.meshesDrawn;
    }
    // Solid things near to far (hidden surfaces then cost little to reject), see-through
    // things far to near (nearer ones blend over farther ones).
    auto nearer = [&](std::uint32_t a, std::uint32_t b) {
        return (gather_.meshes[a].center - cam.position).sqrMagnitude() <
               (gather_.meshes[b].center - cam.position).sqrMagnitude();
    };
    for (auto& v : visible_) std::sort(v.begin(), v.end(), nearer);
    std::sort(transparent_.begin(), transparent_.end(), [&](std::uint32_t a, std::uint32_t b) { return nearer(b, a); });
    uploadInstances(transparent_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The meshes wind counter-clockwise in the engine's left-handed world; the
    // flip into OpenGL's eye space turns that into clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    bool localLights = false;
    for (const LightInfo& l : gather_.lights) localLights = localLights || (l.type != LightType::Directional && l.range > 0);
    const Program& mesh = localLights ? meshLocalProg_ : meshProg_;
    glUseProgram(mesh.id);
    setSceneUniforms(mesh, cam, viewProj);
    drawInstances(mesh);
    if (sky) drawSky(cam, proj);
    glUseProgram(mesh.id);

    // See-through things: blended, not writing depth.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    const GLint capsule = mesh.loc("uCapsule");
    for (size_t k = 0; k < transparent_.size(); ++k) {
        const MeshInstance& m = gather_.meshes[transparent_[k]];
        const GpuMesh& gm = meshes_[static_cast<size_t>(m.primitive)];
        setInstancePointers(gm.vao, extraFirst_ + k);
        glUniform1i(capsule, m.primitive == PrimitiveType::Capsule ? 1 : 0);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats_.drawCalls;
    }
    glDisable(GL_CULL_FACE);
    drawTrails(cam, viewProj, c.cullingMask);
    const float pointScale = static_cast<float>(vh) / (2.0f * std::tan(fov * Mathf::Deg2Rad * 0.5f));
    drawParticles(cam, viewProj, pointScale, c.cullingMask);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// View depths (world units) over which trails fade in; the chase camera sees a car's exhaust
// about 9 units deep and the road at the bottom of the screen about 4 units deep.
constexpr float kTrailNearFadeStart = 4.5f;
constexpr float kTrailNearFadeEnd = 8.0f;

void GlRenderer::drawTrails(const CameraView& cam, const Mat4& viewProj, int mask) {
    lineData_.clear();
    const double now = sceneTime_;
    for (const TrailDraw& td : gather_.trails) {
        if (!inMask(mask, td.layer)) continue;
        const TrailRenderer& t = *td.trail;
        const int n = t.positionCount();
        if (n < 1) continue;
        const Material* mat = t.drawnMaterial();
        const Color tint = mat ? mat->color : Color::white();
        const float life = std::max(t.time, 1e-3f);
        // Points oldest first, then the object itself as the newest.
        auto pointAt = [&](int i) { return i < n ? t.point(i).position : td.head; };
        auto ageAt = [&](int i) { return i < n ? static_cast<float>(now - t.point(i).time) : 0.0f; };
        const int count = (t.point(n - 1).position - td.head).sqrMagnitude() > 1e-8f ? n + 1 : n;
        if (count < 2) continue;
        Vec3 prevLeft, prevRight;
        Color prevColor;
        for (int i = 0; i < count; ++i) {
            const Vec3 p = pointAt(i);
            const Vec3 along = (pointAt(std::min(i + 1, count - 1)) - pointAt(std::max(i - 1, 0))).normalized();
            Vec3 side = Vec3::Cross(along, (cam.position - p).normalized()).normalized();
            const float f = Mathf::Clamp01(ageAt(i) / life);  // 0 at the head, 1 where points fade out
            const float w = Mathf::Lerp(t.width, t.endWidth, f) * 0.5f;
            const Color c0 = Color::Lerp(t.color, t.endColor, f);
            // A trail fades out as it nears the camera (by its depth in the view): the part of a
            // chase car's trail that runs back under the camera would otherwise cover the screen
            // down to its bottom edge.
            const float nearFade = Mathf::Clamp01((Vec3::Dot(p - cam.position, cam.forward) - kTrailNearFadeStart) /
                                                  (kTrailNearFadeEnd - kTrailNearFadeStart));
            const Color col{c0.r * tint.r, c0.g * tint.g, c0.b * tint.b, c0.a * tint.a * nearFade};
            const Vec3 left = p - side * w, right = p + side * w;
            if (i > 0) {
                const Vec3 quad[6] = {prevLeft, prevRight, right, prevLeft, right, left};
                const Color cols[6] = {prevColor, prevColor, col, prevColor, col, col};
                for (int k = 0; k < 6; ++k)
                    lineData_.insert(lineData_.end(), {quad[k].x, quad[k].y, quad[k].z, cols[k].r, cols[k].g,
                                                       cols[k].b, cols[k].a});
            }
            prevLeft = left;
            prevRight = right;
            prevColor = col;
        }
    }
    if (lineData_.empty()) return;
    const size_t bytes = lineData_.size() * sizeof(float);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (bytes > lineCapacity_) lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lineData_.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glDisableVertexAttribArray(2);
    glUseProgram(trailProg_.id);
    setSceneUniforms(trailProg_, cam, viewProj);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData_.size() / 7));
    ++stats_.drawCalls;
}

void GlRenderer::drawParticles(const CameraView& cam, const Mat4& viewProj, float pointScale, int mask) {
    particleData_.clear();
    const float coneTan = std::tan(kConeHalfAngle * Mathf::Deg2Rad);
    for (const ParticleDraw& pd : gather_.particles) {
        if (!inMask(mask, pd.layer)) continue;
        const ParticleSystem& ps = *pd.system;
        if (!ps.isPlaying()) continue;
        const float rate = ps.emissionRate, life = ps.startLifetime;
        if (!(rate > 0.0f) || !(life > 0.0f)) continue;
        const float t = ps.time();
        // Particle k was born at k / rate seconds into the cycle; a looping system
        // also shows the tail of the cycle before.
        const long first = static_cast<long>(std::ceil((t - life) * rate));
        const long last = static_cast<long>(std::floor(t * rate));
        const int cap = std::clamp(ps.maxParticles, 0, kMaxParticlesPerSystem);
        const Vec3 origin = pd.world.translation();
        const Vec3 fwd = pd.world.column(2).normalized();
        const Vec3 fwdSafe = fwd == Vec3{} ? Vec3::forward() : fwd;
        const Vec3 hint = std::fabs(fwdSafe.y) < 0.99f ? Vec3::up() : Vec3::right();
        const Vec3 r = Vec3::Cross(hint, fwdSafe).normalized(), u = Vec3::Cross(fwdSafe, r);
        for (long k = std::max(first, last - cap + 1); k <= last; ++k) {
            const float born = static_cast<float>(k) / rate;
            if (born < 0.0f && !ps.loop) continue;
            if (!ps.loop && born >= ps.duration) continue;
            const float age = t - born;
            if (age < 0.0f || age >= life) continue;
            const auto seed = static_cast<std::uint32_t>(k * 3 + 0x9E3779B9L);
            const float a = hash01(seed) * 2.0f * Mathf::PI, rr = std::sqrt(hash01(seed + 1)) * coneTan;
            const Vec3 dir = (fwdSafe + r * (std::cos(a) * rr) + u * (std::sin(a) * rr)).normalized();
            const Vec3 p = origin + dir * (ps.startSpeed * age);
            const float fade = Mathf::Clamp01((life - age) / (0.3f * life));
            const Color& c = ps.startColor;
            particleData_.insert(particleData_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a * fade, ps.startSize});
        }
    }
    if (particleData_.empty()) return;
    const size_t bytes = particleData_.size() * sizeof(float);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    if (bytes > lineCapacity_) lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData_.data());
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUseProgram(particleProg_.id);
    setSceneUniforms(particleProg_, cam, viewProj);
    glUniform1f(particleProg_.loc("uPointScale"), pointScale);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particleData_.size() / 8));
    ++stats_.drawCalls;
}

// ---------------------------------------------------------------- UI

Rect GlRenderer::toScreen(const Rect& r) const {
    return {r.x * canvasScale_ + canvasBars_.x, r.y * canvasScale_ + canvasBars_.y, r.width * canvasScale_,
            r.height * canvasScale_};
}

void GlRenderer::pushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                          GLuint texture, bool rgba, const std::array<float, 4>& fill) {
    if (uiBatches_.empty() || uiBatches_.back().texture != texture || uiBatches_.back().rgba != rgba)
        uiBatches_.push_back({texture, rgba, static_cast<GLsizei>(uiVerts_.size()), 0});
    const auto [fx, fy, fa, fs] = fill;
    const UiVertex bl{x0, y0, u0, v1, c.r, c.g, c.b, c.a, 0, 0, fx, fy, fa, fs};
    const UiVertex br{x1, y0, u1, v1, c.r, c.g, c.b, c.a, 1, 0, fx, fy, fa, fs};
    const UiVertex tr{x1, y1, u1, v0, c.r, c.g, c.b, c.a, 1, 1, fx, fy, fa, fs};
    const UiVertex tl{x0, y1, u0, v0, c.r, c.g, c.b, c.a, 0, 1, fx, fy, fa, fs};
    uiVerts_.insert(uiVerts_.end(), {bl, br, tr, bl, tr, tl});
    uiBatches_.back().count += 6;
    ++stats_.uiQuads;
}

void GlRenderer::pushSolid(const Rect& s, Color c) {
    if (c.a <= 0.002f || s.width <= 0 || s.height <= 0) return;
    float u = 0, v = 0;
    glyphs_->solidTexel(u, v);
    pushQuad(s.x, s.y, s.x + s.width, s.y + s.height, u, v, u, v, c, glyphs_->texture(), false);
}

const GlRenderer::SpriteTexture* GlRenderer::spriteTexture(const std::string& imagePath) {
    // Keyed by the path as the sprite names it: no string is built for a picture already loaded.
    auto it = sprites_.find(imagePath);
    if (it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    const std::string full = assetRoot_.empty() ? imagePath : assetRoot_ + "/" + imagePath;
    SpriteTexture tex;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(full.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::warning(fmt::format("Sprite picture '{}' could not be read ({}); the image shows its colour only",
                                 imagePath, stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    } else {
        glGenTextures(1, &tex.texture);
        glBindTexture(GL_TEXTURE_2D, tex.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        tex.width = w;
        tex.height = h;
        stbi_image_free(pixels);
    }
    auto& slot = sprites_[imagePath];
    slot = tex;
    return slot.texture ? &slot : nullptr;
}

Color GlRenderer::graphicColor(const Graphic& g) const {
    for (const auto& [graphic, selectable] : tintOf_)
        if (graphic == &g) {
            Color c = tintedColor(g.color, *selectable);
            c.a *= CanvasGroup::effectiveAlpha(g.gameObject());
            return c;
        }
    return g.drawnColor();
}

void GlRenderer::collectCanvases(const GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    if (g.getComponent<Canvas>()) {
        if (const Canvas* c = firstUsable<Canvas>(g))
            canvases_.push_back({c, &g, static_cast<int>(canvases_.size())});
        return;  // a disabled canvas draws nothing below it; a nested one is part of this one
    }
    for (const auto& child : g.children()) collectCanvases(*child);
}

void GlRenderer::prepareCanvas(const GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    for (const auto& comp : g.components()) {
        if (!usable(*comp)) continue;
        const auto* s = dynamic_cast<const Selectable*>(comp.get());
        if (!s) continue;
        if (const Graphic* gr = s->graphic()) tintOf_.emplace_back(gr, s);
        auto vertical = [&] {
            const Rect r = uiCanvasRect(g);
            return r.height > r.width;
        };
        if (const auto* slider = dynamic_cast<const Slider*>(s)) {
            const int axis = vertical() ? 1 : 0;
            const float v = slider->normalizedValue();
            if (const RectTransform* f = slider->fillRect.get()) sliderParts_.push_back({f, {axis, 0.0f, v}});
            if (const RectTransform* h = slider->handleRect.get()) sliderParts_.push_back({h, {axis, v, v}});
        } else if (const auto* bar = dynamic_cast<const Scrollbar*>(s)) {
            const int axis = vertical() ? 1 : 0;
            const float size = Mathf::Clamp01(bar->size);
            const float lo = bar->value() * (1.0f - size);
            if (const RectTransform* h = bar->handleRect.get()) sliderParts_.push_back({h, {axis, lo, lo + size}});
        }
    }
    for (const auto& child : g.children()) prepareCanvas(*child);
}

void GlRenderer::renderUi(World& world, int width, int height) {
    uiVerts_.clear();
    uiBatches_.clear();
    dropdownRows_.clear();
    dropdownLists_.clear();
    canvases_.clear();
    if (!glyphs_) return;
    glyphs_->beginFrame();
    if (auto* loc = world.system<LocalizationSettings>())
        if (const Locale* l = loc->selectedLocale()) glyphs_->setLanguage(l->code);

    for (const auto& scene : world.scenes()) {
        if (!scene->isLoaded()) continue;
        for (const auto& root : scene->roots()) collectCanvases(*root);
    }
    // By sorting order, scene order among equals (insertion sort: few canvases).
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j].canvas->sortingOrder < canvases_[j - 1].canvas->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);

    screenSize_ = {static_cast<float>(width), static_cast<float>(height)};
    const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - startTime_).count();
    const bool caretOn = !caretBlinks_ || std::fmod(elapsed, 1.0f) < 0.5f;
    for (const CanvasDraw& cd : canvases_) {
        canvasScale_ = cd.canvas->scaleFactor(screenSize_);
        if (canvasScale_ <= 0) continue;
        canvasBars_ = (screenSize_ - cd.canvas->referenceResolution * canvasScale_) * 0.5f;
        tintOf_.clear();
        sliderParts_.clear();
        openDropdowns_.clear();
        openDropdownRects_.clear();
        caret_ = {};
        prepareCanvas(*cd.object);
        drawUiObject(*cd.object, UiFrame{}, nullptr);
        if (caret_.placed && caretOn)
            pushSolid({caret_.x, caret_.y, std::max(1.0f, std::round(2.0f * canvasScale_)), caret_.height},
                      caret_.color);
        for (size_t i = 0; i < openDropdowns_.size(); ++i) drawDropdownList(*openDropdowns_[i], openDropdownRects_[i]);
    }
    flushUi(width, height);
}

void GlRenderer::drawUiObject(const GameObject& g, const UiFrame& parentFrame, const Canvas* canvas) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    UiFrame frame = parentFrame;
    const Canvas* own = firstUsable<Canvas>(g);
    if (!own && g.getComponent<Canvas>()) return;
    if (own && !canvas) {
        canvas = own;
        frame = own->frame();
    } else if (const RectTransform* rt = g.getComponent<RectTransform>()) {
        const SliderOverride* part = nullptr;
        for (const auto& [r, o] : sliderParts_)
            if (r == rt) part = &o;
        if (!part) {
            frame = rt->frameIn(parentFrame);
        } else {
            // A slider's fill and handle, and a scrollbar's handle, follow the value along the bar.
            const Rect& p = parentFrame.rect;
            Vec2 amin = rt->anchorMin, amax = rt->anchorMax;
            (part->axis == 0 ? amin.x : amin.y) = part->lo;
            (part->axis == 0 ? amax.x : amax.y) = part->hi;
            const Vec2 lo{p.x + p.width * amin.x, p.y + p.height * amin.y};
            const Vec2 hi{p.x + p.width * amax.x, p.y + p.height * amax.y};
            const Vec2 size{hi.x - lo.x + rt->sizeDelta.x, hi.y - lo.y + rt->sizeDelta.y};
            const Vec2 pivotAt{lo.x + (hi.x - lo.x) * rt->pivot.x + rt->anchoredPosition.x,
                               lo.y + (hi.y - lo.y) * rt->pivot.y + rt->anchoredPosition.y};
            frame.rect = {pivotAt.x - size.x * rt->pivot.x, pivotAt.y - size.y * rt->pivot.y, size.x, size.y};
            const Vec3 s = g.transform().localScale();
            frame.scale = {parentFrame.scale.x * s.x, parentFrame.scale.y * s.y};
            frame.offset = {parentFrame.offset.x + parentFrame.scale.x * (pivotAt.x - s.x * pivotAt.x),
                            parentFrame.offset.y + parentFrame.scale.y * (pivotAt.y - s.y * pivotAt.y)};
        }
    }
    if (canvas) {
        const Rect rect = frame.canvasRect();
        for (const auto& comp : g.components()) {
            if (!usable(*comp)) continue;
            if (const auto* img = dynamic_cast<const Image*>(comp.get())) {
                drawImage(*img, rect, graphicColor(*img));
            } else if (const auto* text = dynamic_cast<const Text*>(comp.get())) {
                InputField* f = focused_.get();
                const bool withCaret = f && f->textComponent.get() == text;
                drawText(*text, rect, std::fabs(frame.scale.y), graphicColor(*text), withCaret ? &caret_ : nullptr);
            } else if (const auto* dd = dynamic_cast<const Dropdown*>(comp.get()); dd && dd->isExpanded()) {
                openDropdowns_.push_back(dd);
                openDropdownRects_.push_back(rect);
            }
        }
    }
    for (const auto& child : g.children()) drawUiObject(*child, frame, canvas);
}

void GlRenderer::drawImage(const Image& img, const Rect& canvasRect, Color color) {
    Rect s = toScreen(canvasRect);
    if (s.width <= 0 || s.height <= 0) return;
    GLuint texture = glyphs_->texture();
    bool rgba = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    glyphs_->solidTexel(u0, v0);
    u1 = u0;
    v1 = v0;
    if (const Sprite* sp = img.sprite.get()) {
        color = {color.r * sp->color.r, color.g * sp->color.g, color.b * sp->color.b, color.a * sp->color.a};
        if (!sp->image.empty())
            if (const SpriteTexture* st = spriteTexture(sp->image)) {
                texture = st->texture;
                rgba = true;
                u0 = v0 = 0;
                u1 = v1 = 1;
                if (img.preserveAspect && st->width > 0 && st->height > 0) {
                    const float aspect = static_cast<float>(st->width) / static_cast<float>(st->height);
                    if (s.width / s.height > aspect) {
                        const float w = s.height * aspect;
                        s.x += (s.width - w) * 0.5f;
                        s.width = w;
                    } else {
                        const float h = s.width / aspect;
                        s.y += (s.height - h) * 0.5f;
                        s.height = h;
                    }
                }
            }
    }
    if (color.a <= 0.002f) return;
    std::array<float, 4> fill{0, 0, 0, 0};
    if (img.type == Image::Type::Filled) {
        const float a = img.fillAmount();
        if (a <= 0.0f) return;
        const int origin = img.fillOrigin;
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal:
                if (origin == 1) {
                    s.x += s.width * (1 - a);
                    u0 = u1 - (u1 - u0) * a;
                } else {
                    u1 = u0 + (u1 - u0) * a;
                }
                s.width *= a;
                break;
            case Image::FillMethod::Vertical:
                if (origin == 1) {
                    s.y += s.height * (1 - a);
                    v1 = v0 + (v1 - v0) * a;  // the top part of the picture stays
                } else {
                    v0 = v1 - (v1 - v0) * a;
                }
                s.height *= a;
                break;
            case Image::FillMethod::Radial90:
            case Image::FillMethod::Radial180:
            case Image::FillMethod::Radial360: {
                constexpr float P = Mathf::PI;
                const bool cw = img.fillClockwise;
                const int o = ((origin % 4) + 4) % 4;
                float cx = 0.5f, cy = 0.5f, start = 0, sweep = 2 * P;
                if (img.fillMethod == Image::FillMethod::Radial360) {
                    static constexpr float starts[4] = {-0.5f * P, 0.0f, 0.5f * P, P};  // bottom, right, top, left
                    start = starts[o];
                } else if (img.fillMethod == Image::FillMethod::Radial180) {
                    sweep = P;
                    static constexpr float centres[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
                    static constexpr float cwStart[4] = {P, 0.5f * P, 0.0f, -0.5f * P};
                    static constexpr float ccwStart[4] = {0.0f, -0.5f * P, P, 0.5f * P};
                    cx = centres[o][0];
                    cy = centres[o][1];
                    start = cw ? cwStart[o] : ccwStart[o];
                } else {
                    sweep = 0.5f * P;
                    static constexpr float centres[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                    static constexpr float cwStart[4] = {0.5f * P, 0.0f, -0.5f * P, P};
                    static constexpr float ccwStart[4] = {0.0f, -0.5f * P, P, 0.5f * P};
                    cx = centres[o][0];
                    cy = centres[o][1];
                    start = cw ? cwStart[o] : ccwStart[o];
                }
                fill = {cx, cy, start, (cw ? -1.0f : 1.0f) * sweep * a};
                break;
            }
        }
    }
    pushQuad(s.x, s.y, s.x + s.width, s.y + s.height, u0, v0, u1, v1, color, texture, rgba, fill);
}

void GlRenderer::drawText(const Text& t, const Rect& canvasRect, float frameScale, Color color, FieldCaret* caret) {
    const int px = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * canvasScale_ * frameScale));
    if (px <= 0) return;
    int style = 0;
    if (t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic) style |= GlyphCache::kBold;
    if (t.fontStyle == FontStyle::Italic || t.fontStyle == FontStyle::BoldAndItalic) style |= GlyphCache::kItalic;
    drawTextRun(t.text, toScreen(canvasRect), px, style, static_cast<int>(t.alignment), t.lineSpacing, color, caret);
}

bool GlRenderer::layoutLines(const std::string& text, int pixelSize, int style, float maxWidth) {
    GlyphCache::decodeUtf8(text, codePoints_);

    advances_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t cp = codePoints_[i];
        const GlyphCache::Glyph* g = cp == U'\n' ? nullptr : glyphs_->glyph(cp, pixelSize, style);
        advances_[i] = g ? g->advance : 0;
    }
    // Lines: explicit newlines, then word wrap at spaces (anywhere in CJK runs).
    bool brokeWord = false;
    lines_.clear();
    lineWidths_.clear();
    const float maxW = maxWidth + 0.5f;
    auto widthOf = [&](size_t a, size_t b) {
        while (b > a && codePoints_[b - 1] == U' ') --b;
        int w = 0;
        for (size_t k = a; k < b; ++k) w += advances_[k];
        return w;
    };
    auto pushLine = [&](size_t a, size_t b) {
        lines_.emplace_back(a, b);
        lineWidths_.push_back(widthOf(a, b));
    };
    size_t start = 0, breakEnd = 0, breakNext = 0;
    bool canBreak = false;
    int x = 0;
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t cp = codePoints_[i];
        if (cp == U'\n') {
            pushLine(start, i);
            start = i + 1;
            x = 0;
            canBreak = false;
            continue;
        }
        const int adv = advances_[i];
        if (static_cast<float>(x + adv) > maxW && i > start && cp != U' ') {
            if (canBreak && breakNext > start) {
                pushLine(start, breakEnd);
                start = breakNext;
            } else {
                pushLine(start, i);
                start = i;
                brokeWord = true;
            }
            canBreak = false;
            x = 0;
            for (size_t k = start; k < i; ++k) x += advances_[k];
        }
        x += adv;
        if (cp == U' ') {
            canBreak = true;
            breakEnd = i;
            breakNext = i + 1;
        } else if (isCjkBreakable(cp)) {
            canBreak = true;
            breakEnd = breakNext = i + 1;
        }
    }
    pushLine(start, codePoints_.size());
    return brokeWord;
}

GlRenderer::TextExtent GlRenderer::measureText(const std::string& text, int pixelSize, int style, float lineSpacing,
                                               float maxWidth) {
    TextExtent e;
    if (!glyphs_->ok() || pixelSize <= 0) return e;
    e.brokeWord = layoutLines(text, pixelSize, style, maxWidth);
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));
    e.lines = static_cast<int>(lines_.size());
    e.height = lineH * e.lines;
    for (int w : lineWidths_) e.widest = std::max(e.widest, w);
    return e;
}

void GlRenderer::drawTextRun(const std::string& text, const Rect& box, int pixelSize, int style, int alignment,
                             float lineSpacing, Color color, FieldCaret* caret) {
    if (!glyphs_->ok()) return;
    if (color.a <= 0.002f && !caret) return;
    layoutLines(text, pixelSize, style, box.width);
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));

    const int row = alignment / 3, col = alignment % 3;
    const float total = static_cast<float>(lineH) * static_cast<float>(lines_.size());
    float top = box.y + box.height;  // upper
    if (row == 1) top = box.y + box.height * 0.5f + total * 0.5f;
    else if (row == 2) top = box.y + total;
    const float inset = std::floor((static_cast<float>(lineH) - static_cast<float>(lm.height)) * 0.5f);
    GLuint tex = glyphs_->texture();
    for (size_t li = 0; li < lines_.size(); ++li) {
        const auto [a, b] = lines_[li];
        const float w = static_cast<float>(lineWidths_[li]);
        float pen = box.x;
        if (col == 1) pen = box.x + (box.width - w) * 0.5f;
        else if (col == 2) pen = box.x + box.width - w;
        pen = std::round(pen);
        const float lineTop = std::round(top - static_cast<float>(lineH) * static_cast<float>(li));
        const float glyphTop = lineTop - inset;
        for (size_t k = a; k < b; ++k) {
            const GlyphCache::Glyph* g = glyphs_->glyph(codePoints_[k], pixelSize, style);
            if (!g) continue;
            if (g->width > 0 && color.a > 0.002f) {
                const float x0 = pen + static_cast<float>(g->offsetX);
                const float y1 = glyphTop - static_cast<float>(g->offsetY);
                pushQuad(x0, y1 - static_cast<float>(g->height), x0 + static_cast<float>(g->width), y1, g->u0, g->v0,
                         g->u1, g->v1, color, tex, false);
            }
            pen += static_cast<float>(g->advance);
        }
        if (caret && li + 1 == lines_.size()) {
            caret->placed = true;
            caret->x = pen;
            caret->y = lineTop - static_cast<float>(lineH);
            caret->height = static_cast<float>(lineH);
            caret->color = {color.r, color.g, color.b, std::max(color.a, 0.8f)};
        }
    }
}

void GlRenderer::drawDropdownList(const Dropdown& d, const Rect& rect) {
    const size_t n = d.options.size();
    if (n == 0) return;
    const float alpha = CanvasGroup::effectiveAlpha(d.gameObject());
    const float rowH = rect.height > 1 ? rect.height : 40.0f;
    const float listH = rowH * static_cast<float>(n);
    const Canvas* canvas = d.gameObject().getComponentInParent<Canvas>();
    const float canvasH = canvas ? canvas->referenceResolution.y : kDefaultReferenceResolution.y;
    // Below the dropdown, or above it when there is no room below.
    float bottom = rect.y - listH;
    if (bottom < 0 && rect.y + rect.height + listH <= canvasH) bottom = rect.y + rect.height;
    const Rect list{rect.x, bottom, rect.width, listH};
    const Rect screenList = toScreen(list);
    Color panel = Color::FromBytes(30, 34, 44, 235);
    panel.a *= alpha;
    pushSolid(screenList, panel);
    Color highlight = Color::FromBytes(60, 130, 230);
    highlight.a *= alpha;
    const Text* caption = d.captionText.get();
    const int fontSize = caption ? caption->fontSize : 24;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale_)));
    for (size_t i = 0; i < n; ++i) {
        const Rect row{list.x, list.y + list.height - rowH * static_cast<float>(i + 1), list.width, rowH};
        const Rect srow = toScreen(row);
        if (static_cast<int>(i) == d.value()) pushSolid(srow, highlight);
        float textX = row.x + 10;
        const auto& opt = d.options[i];
        if (const Sprite* sp = opt.image.get()) {
            const float side = std::max(0.0f, rowH - 8);
            const Rect icon{row.x + 6, row.y + 4, side, side};
            Color c = sp->color;
            c.a *= alpha;
            const SpriteTexture* st = sp->image.empty() ? nullptr : spriteTexture(sp->image);
            const Rect si = toScreen(icon);
            if (st) pushQuad(si.x, si.y, si.x + si.width, si.y + si.height, 0, 0, 1, 1, c, st->texture, true);
            else pushSolid(si, c);
            textX = icon.x + icon.width + 8;
        }
        const Rect textRect{textX, row.y, row.x + row.width - textX - 6, row.height};
        drawTextRun(opt.text, toScreen(textRect), px, 0, static_cast<int>(TextAnchor::MiddleLeft), 1.0f,
                    {1, 1, 1, alpha}, nullptr);
        dropdownRows_.push_back({const_cast<Dropdown*>(&d), static_cast<int>(i), srow});
    }
    dropdownLists_.push_back(screenList);
}

void GlRenderer::flushUi(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    if (uiVerts_.empty()) return;
    const size_t bytes = uiVerts_.size() * sizeof(UiVertex);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts_.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(uiProg_.id);
    glUniform2f(uiProg_.loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiProg_.loc("uTex"), 0);
    const GLint rgbaLoc = uiProg_.loc("uRgba");
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches_) {
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(rgbaLoc, b.rgba ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}
