// Draws the world into an OpenGL 3.3 core context: the 3D view of every
// enabled camera (by rising depth, each into its viewport rect), then the UI of
// every root canvas (by sorting order) over it. Everything comes from the
// engine's state; nothing in the world is changed by drawing.
//
// 3D: mesh renderers as lit primitives in their material colours (directional,
// point and spot lights, flat / trilight / sky ambient, material emission),
// the sky gradient of the skybox material or the camera's background colour,
// linear / exponential fog, shadows from the main directional light as the
// quality settings allow (two maps, over a near and a far slice of the view up to
// the shadow distance, map size by shadow resolution, filtered edges, hard or
// soft by the light), trails as camera-facing strips and particle systems as
// round points. Render scale and MSAA follow the active pipeline asset.
//
// Each pass has its own file: GlRendererScene.cpp (meshes), GlRendererShadows.cpp,
// GlRendererSky.cpp, GlRendererEffects.cpp (trails and particles), GlRendererUi.cpp
// and GlRendererText.cpp; GlRenderer.cpp sets up and runs the frame.
//
// UI: images (colour, simple sprites, fill amount), texts, and through them
// buttons, sliders, scrollbars, dropdowns (with the open option list) and input
// fields (with a caret while focused); canvas group alpha and the selectable
// tints apply. Each canvas keeps its aspect and is centred in the window.
//
// The frame is drawn into an offscreen image that present() copies to the
// window and that readPixels()/saveScreenshot() read back.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/DrawDetail.h"
#include "engine/render/gl/GlRendererText.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/render/gl/SceneGather.h"
#include "engine/ui/RectTransform.h"

class World;
class Canvas;
class Graphic;
class Image;
class Text;
class Selectable;
class Dropdown;
class InputField;
struct UiFrame;

// One option row of an open dropdown list, in window pixels (origin bottom-left).
struct DropdownRow {
    Ref<Dropdown> dropdown;
    int option = 0;
    Rect screen;
};

struct RenderStats {
    int cameras = 0;
    int meshesDrawn = 0;    // meshes in the cameras' views
    int shadowCasters = 0;  // meshes put into the shadow maps, counted once per map
    int drawCalls = 0;
    long long instances = 0;  // what was drawn, every pass: instances (a far figure's merged box is one)
    long long vertices = 0;   // and the vertices of their meshes
    int uiQuads = 0;
    int shadowLookups = 0;  // shadow-map lookups a lit fragment of the main view makes (0 without shadows)
    double gatherMs = 0;  // the renderer's own CPU time reading the scene (matrices, lists, canvases)
    double frameMs = 0;   // the CPU time of the whole frame on the calling thread, the driver's share included
};

// The colour a selectable's graphic is drawn in (before canvas group alpha). A
// graphic whose own colour is the selectable's normal tint (the game's scenes
// give button colours that way) shows each state's tint as it is; any other
// graphic is multiplied by the state's tint, as usual.
Color tintedColor(Color graphicColor, const Selectable& s);

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws one frame of the world at this size (pixels).
    void render(World& world, int width, int height);
    // Copies the last frame to the default framebuffer of that size.
    void present(int width, int height);

    bool hasFrame() const { return hasFrame_; }
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    // RGBA bytes of the last frame, top row first (alpha is 255).
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& path, std::string& error);

    // The input field that has the keyboard (drawn with a caret); null for none.
    void setFocusedField(InputField* field);
    InputField* focusedField() const;
    // Caret blinking; tests switch it off for a steady picture.
    void setCaretBlinks(bool blinks) { caretBlinks_ = blinks; }

    // Rows of the dropdown lists drawn open in the last frame, top-most last.
    const std::vector<DropdownRow>& dropdownRows() const { return dropdownRows_; }
    // Rectangles (window pixels) of those lists as a whole.
    const std::vector<Rect>& dropdownLists() const { return dropdownLists_; }

    const RenderStats& stats() const { return stats_; }
    GlyphCache& glyphs() { return *glyphs_; }

    // How a text lays out at a pixel size in a box this many pixels wide, as it
    // is drawn: its lines, the widest, their height, and whether a word had to
    // be cut inside because it is wider than the box.
    struct TextExtent {
        int lines = 0;
        int widest = 0;
        int height = 0;
        bool brokeWord = false;
    };
    TextExtent measureText(const std::string& text, int pixelSize, int style, float lineSpacing, float maxWidth);
    // The layouts kept for the texts drawn lately.
    const TextLayoutCache& textLayouts() const { return textLayouts_; }

private:
    struct Program {
        GLuint id = 0;
        bool lit = false;          // a mesh program: takes the scene's lights
        bool localLights = false;  // and its point and spot lights
        int shadowTaps = 0;        // shadow-map lookups a lit fragment makes
        GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        GLsizei vertexCount = 0;
    };
    // A mesh of each primitive at each detail level.
    static constexpr int kMeshSlots = 5 * kPrimitiveDetails;
    static size_t slotOf(PrimitiveType p, int detail) {
        return static_cast<size_t>(static_cast<int>(p) * kPrimitiveDetails + detail);
    }
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;  // colour: texture (single sample) or renderbuffer
        int width = 0, height = 0, samples = 0;
        bool colorIsTexture = false;
    };
    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
        float lx, ly;          // position inside the quad, 0..1
        float fx, fy, fa, fs;  // radial fill: centre, start angle, signed sweep (0: none)
    };
    struct UiBatch {
        GLuint texture = 0;
        bool rgba = false;
        GLsizei first = 0, count = 0;
    };
    struct SpriteTexture {
        GLuint texture = 0;
        int width = 0, height = 0;
    };
    struct CanvasDraw {
        const Canvas* canvas = nullptr;
        const GameObject* object = nullptr;
        int order = 0;
    };
    struct SliderOverride {
        int axis = 0;  // 0 = x, 1 = y
        float lo = 0, hi = 0;
    };
    static constexpr int kShadowCascades = 2;  // shadow maps: the near and the far slice of the view (shaders too)
    struct ShadowSetup {
        bool active = false;
        bool soft = false;
        float strength = 1;
        float distance = 0;
        std::array<float, kShadowCascades> texelWorld{};
        std::array<Mat4, kShadowCascades> matrix;  // world to shadow-map coordinates (0..extent)
        std::array<float, kShadowCascades> extent{};  // the share of its layer's side a map takes
    };
    struct FieldCaret {
        bool placed = false;
        float x = 0, y = 0, height = 0;
        Color color;
    };

    bool buildPrograms();
    void buildMeshes();
    void ensureTarget(Target& t, int w, int h, int samples, bool depth, bool colorTexture);
    void destroyTarget(Target& t);
    void ensureShadowMap(int size);

    // 3D
    void renderCamera(const CameraView& cam, int vx, int vy, int vw, int vh, bool primaryShadows);
    void renderShadowMap(const CameraView& cam, float fovY, float aspect, float nearZ, float farZ);
    void selectMeshes(const DrawScale& scale, bool depthOnly);
    const MeshInstance& drawnMesh(std::uint32_t i) const {
        return i < gather_.meshes.size() ? gather_.meshes[i] : far_[i - gather_.meshes.size()];
    }
    void drawInstances(const Program& p);
    void uploadInstances(const std::vector<std::uint32_t>& extra);
    void setInstancePointers(GLuint vao, size_t firstInstance);
    void setSceneUniforms(const Program& p, const CameraView& cam, const Mat4& viewProj);
    void drawSky(const CameraView& cam, const Mat4& proj);
    void drawTrails(const CameraView& cam, const Mat4& viewProj, int mask);
    void drawParticles(const CameraView& cam, const Mat4& viewProj, float pointScale, int mask);

    // UI
    void renderUi(World& world, int width, int height);
    void collectCanvases();
    void prepareCanvas(const GameObject& g);
    void drawUiObject(const GameObject& g, const UiFrame& parentFrame, const Canvas* canvas);
    void drawImage(const Image& img, const Rect& canvasRect, Color color);
    void drawText(const Text& t, const Rect& canvasRect, float frameScale, Color color, FieldCaret* caret);
    // Cuts the text into the layout's lines at that size, style and width.
    void layoutLines(TextLayout& layout, const std::string& text, int pixelSize, int style, float maxWidth);
    // Draws the owner's text (a Text, a dropdown option) from its kept layout.
    void drawTextRun(const void* owner, const std::string& text, const Rect& screen, int pixelSize, int style,
                     int alignment, float lineSpacing, Color color, FieldCaret* caret);
    void drawDropdownList(const Dropdown& d, const Rect& canvasRect);
    Rect toScreen(const Rect& canvasRect) const;
    void pushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                  GLuint texture, bool rgba, const std::array<float, 4>& fill = {0, 0, 0, 0});
    void pushSolid(const Rect& screen, Color c);
    const SpriteTexture* spriteTexture(const std::string& imagePath);
    Color graphicColor(const Graphic& g) const;
    void flushUi(int width, int height);

    std::string error_;
    bool hasFrame_ = false;
    int width_ = 0, height_ = 0;
    GLint maxSamples_ = 1, maxTextureSize_ = 2048;

    // The mesh programs: without shadows, with hard and with soft ones; then the same with
    // point and spot lights.
    static constexpr int kShadowKinds = 3;
    std::array<Program, 2 * kShadowKinds> meshProgs_;
    // The mesh program for this view: with the lights it needs and the shadows the main
    // light's maps (shadow_) call for.
    const Program& meshProgram(bool localLights) const;
    Program depthProg_, skyProg_, trailProg_, particleProg_, uiProg_;
    static constexpr int kSkyTexels = 512;
    GLuint skyTex_ = 0;
    std::array<float, 10> skyKey_{};
    std::array<GpuMesh, kMeshSlots> meshes_{};
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // bytes
    GLuint emptyVao_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    size_t uiCapacity_ = 0;
    Target scene_, resolve_, final_;
    GLuint sceneFbo_ = 0;  // where the 3D view is drawn this frame (final_ itself when it can be)
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;

    // Per-frame state (memory kept between frames).
    SceneGather gather_;
    RenderSettings defaultSettings_;
    QualitySettings defaultQuality_;
    const RenderSettings* settings_ = nullptr;
    double sceneTime_ = 0;  // scaled time of the frame (trail point ages)
    const QualitySettings* quality_ = nullptr;
    ShadowSetup shadow_;
    const LightInfo* mainLight_ = nullptr;
    // What a pass draws: per mesh slot, indices into gather_.meshes and, past its end, into far_.
    std::array<std::vector<std::uint32_t>, kMeshSlots> visible_;
    std::array<size_t, kMeshSlots> instanceFirst_{};
    std::vector<std::uint8_t> take_;   // by mesh: 0 not in this pass, 1 drawn, 2 drawn see-through
    std::vector<MeshInstance> far_;    // this pass's merged boxes of far figures
    size_t extraFirst_ = 0;
    std::vector<std::uint32_t> transparent_;
    std::vector<float> distances_;  // from the drawing camera, squared, by mesh (the visible ones)
    std::vector<std::uint32_t> noExtra_;
    std::vector<float> instanceData_;
    std::vector<float> lineData_;
    std::vector<float> particleData_;
    RenderStats stats_;

    std::unique_ptr<GlyphCache> glyphs_;
    std::vector<UiVertex> uiVerts_;
    std::vector<UiBatch> uiBatches_;
    std::vector<CanvasDraw> canvases_;
    std::vector<std::pair<const Graphic*, const Selectable*>> tintOf_;
    std::vector<std::pair<const RectTransform*, SliderOverride>> sliderParts_;
    std::vector<const Dropdown*> openDropdowns_;
    std::vector<Rect> openDropdownRects_;
    std::vector<DropdownRow> dropdownRows_;
    std::vector<Rect> dropdownLists_;
    TextLayoutCache textLayouts_;
    TextLayout measured_;
    std::unordered_map<std::string, SpriteTexture> sprites_;
    std::string assetRoot_;
    Vec2 screenSize_;
    float canvasScale_ = 1;
    Vec2 canvasBars_;
    Ref<InputField> focused_;
    FieldCaret caret_;
    bool caretBlinks_ = true;
    std::chrono::steady_clock::time_point startTime_ = std::chrono::steady_clock::now();
};
