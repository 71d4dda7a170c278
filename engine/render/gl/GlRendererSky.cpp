// The sky pass: the skybox material's gradient behind everything the camera sees.
#include <cmath>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/SkyGradient.h"

// Bakes the sky material's colours into a 1D texture and draws it with one triangle that needs no
// vertex buffer. The texture is kept between calls and compared by key, so a frame with an
// unchanged sky pays only for the draw. settings_->skybox must be set before the call.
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
            // Spreads the texels over heights -1 to 1, both ends included: the first gives -1 and
            // the last exactly 1.
            const float y = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(kSkyTexels - 1);
            const Color c = skyGradient(m, y);
            const size_t k = static_cast<size_t>(i) * 4;
            // The cast keeps one byte, so channels have to lie in 0..1; 0.5 becomes 128.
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
    // With the camera at the origin only its rotation counts, so the sky does not shift as the
    // camera moves.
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
    // Puts depth and culling state back for later passes; blending stays off.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
}
