// GLSL 330 core sources of the renderer's programs.
#pragma once

namespace glsl {

// Lit primitives, drawn instanced: per-vertex position, normal and capsule end
// tag; per-instance model matrix, normal matrix, colour and emission (its w
// holds flags: 1 receives shadows, 2 unlit).
//
// Ambient and directional light are summed per vertex (exact on the flat faces
// of boxes and planes, smooth enough on the round shapes); the first
// directional light's part is kept apart so that the fragment can shadow it.
// Shadow-map coordinates and the view depth (for fog and the shadow fade) are
// affine, so they interpolate exactly. Point and spot lights are per fragment,
// in the LOCAL_LIGHTS variant used while the scene has any.
// Capsules keep their ends round: the ends' height radius follows the width and
// the body takes the rest. Shared by the mesh and the shadow-caster vertex stages.
inline constexpr const char* kCapsuleFunctions = R"(
vec3 columnScale(vec4 c0, vec4 c1, vec4 c2) { return vec3(length(c0.xyz), length(c1.xyz), length(c2.xyz)); }
float capsuleEndRadius(vec3 scale) {
    return scale.y > 1e-6 ? min(0.5, 0.5 * min(scale.x, scale.z) / scale.y) : 0.5;
}
vec3 capsulePoint(vec3 pos, float cap, float ry) {
    return vec3(pos.x, cap * (0.5 - ry) + pos.y * 2.0 * ry, pos.z);
}
)";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iBand;  // a far figure's banded box: the band's colour and where it starts
uniform mat4 uViewProj;
uniform int uCapsule;  // 1 capsules, 2 banded boxes
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
#ifdef SHADOW_TAPS
uniform mat4 uShadowMatrix[2];
uniform float uShadowNormalOffset[2];
out vec3 vShadow0;  // where the point falls in the shadow maps, near and far
out vec3 vShadow1;
#endif
out vec4 vLit;     // colour times (ambient and the directional lights after the first), plus emission
out vec3 vSun;     // colour times the first directional light
out float vDepth;  // distance in front of the camera
out float vFog;    // its fog argument
flat out int vFlags;
#ifdef LOCAL_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;
#endif
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec3 p = aPos;
    vec3 n = aNormal;
    vec3 albedo = iColor.rgb;
    if (uCapsule == 1) {
        vec3 s = columnScale(iM0, iM1, iM2);
        p = capsulePoint(aPos, aCap, capsuleEndRadius(s));
        n = aPos * 2.0 * s;
    } else if (uCapsule == 2) {
        if (aCap > 0.5 && aCap < 2.5) p.y = iBand.w;
        if (aCap > 1.5) albedo = iBand.rgb;
    }
    vec4 w = M * vec4(p, 1.0);
    vec3 wn = normalize(mat3(iN0, iN1, iN2) * n);
    vFlags = int(iEmission.w + 0.5);
    vec3 light = vec3(1.0), sun = vec3(0.0);
    if ((vFlags & 2) == 0) {
        light = wn.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, wn.y) : mix(uAmbientEquator, uAmbientGround, -wn.y);
        for (int i = 0; i < uDirCount; ++i) {
            vec3 c = uDirColor[i] * max(dot(wn, -uDirDir[i]), 0.0);
            if (i == 0) sun = c;
            else light += c;
        }
    }
    vLit = vec4(albedo * light + iEmission.rgb, iColor.a);
    vSun = albedo * sun;
#ifdef SHADOW_TAPS
    vShadow0 = (uShadowMatrix[0] * vec4(w.xyz + wn * uShadowNormalOffset[0], 1.0)).xyz;
    vShadow1 = (uShadowMatrix[1] * vec4(w.xyz + wn * uShadowNormalOffset[1], 1.0)).xyz;
#endif
    vDepth = dot(w.xyz - uCameraPos, uCameraForward);
    vFog = fogArgument(vDepth);
#ifdef LOCAL_LIGHTS
    vWorld = w.xyz;
    vNormal = wn;
    vAlbedo = (vFlags & 2) == 0 ? albedo : vec3(0.0);
#endif
    gl_Position = uViewProj * w;
}
)";

// Fog in two halves: a vertex stage passes fogArgument() of the view depth on (it is affine in
// the depth, so it interpolates exactly), the fragment takes fogFactor() of it. One exponential
// whatever the mode: a software rasterizer works out every mode's branch on every fragment.
inline constexpr const char* kFogFunction = R"(
uniform int uFogMode;      // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // start, end, density
float fogArgument(float d) {
    return uFogMode == 1 ? (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4) : uFogParams.z * d;
}
float fogFactor(float a) {
    float e = exp(-(uFogMode == 3 ? a * a : a));
    return uFogMode == 0 ? 1.0 : clamp(uFogMode == 1 ? a : e, 0.0, 1.0);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vLit;
in vec3 vSun;
in float vDepth;
in float vFog;
flat in int vFlags;
#ifdef LOCAL_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
uniform int uLocalCount;
uniform vec4 uLocalPos[8];    // position, range
uniform vec4 uLocalDir[8];    // spot direction, cos(half cone); w < -1.5 for a point light
uniform vec3 uLocalColor[8];
#endif
out vec4 fragColor;

// The variants with the main light's shadows: SHADOW_TAPS lookups a fragment, 1 hard, 4 soft.
// A software rasterizer (llvmpipe) shades pixels in groups and runs both sides of every branch,
// texture lookups included, so each lookup written here is paid for by every fragment: the map
// is chosen by arithmetic and read once, and the kind of shadow is a variant, not a branch.
#ifdef SHADOW_TAPS
in vec3 vShadow0;
in vec3 vShadow1;
uniform sampler2DArrayShadow uShadowMap;  // one layer per slice of the view
uniform float uShadowTexel;
uniform float uShadowExtent[2];  // each map's share of its layer's side, from the corner at 0
uniform float uShadowStrength;
uniform float uShadowDistance;

// Percentage-closer filtering: every lookup already compares the 2 x 2 nearest texels and
// blends the results by position, so one lookup gives a hard shadow a crisp edge about a
// texel wide, without steps. Soft shadows take 2 x 2 lookups half a texel apart: a tent
// over 3 x 3 texels, an edge about twice as wide.
float filtered(vec3 c, float layer) {
#if SHADOW_TAPS == 1
    return texture(uShadowMap, vec4(c.xy, layer, c.z));
#else
    vec2 o = vec2(0.5 * uShadowTexel);
    return 0.25 * (texture(uShadowMap, vec4(c.xy + vec2(-o.x, -o.y), layer, c.z)) +
                   texture(uShadowMap, vec4(c.xy + vec2(o.x, -o.y), layer, c.z)) +
                   texture(uShadowMap, vec4(c.xy + vec2(-o.x, o.y), layer, c.z)) +
                   texture(uShadowMap, vec4(c.xy + vec2(o.x, o.y), layer, c.z)));
#endif
}

// Inside a map, with room for the filter's taps.
bool covers(vec3 c, float extent) {
    float m = 3.0 * uShadowTexel;
    return c.z < 1.0 && c.x > m && c.x < extent - m && c.y > m && c.y < extent - m;
}

// The finest map that holds the point; lit outside both and past the shadow distance.
float shadowAt(float depth) {
    float fade = clamp((uShadowDistance - depth) / (0.1 * uShadowDistance), 0.0, 1.0);
    bool nearMap = covers(vShadow0, uShadowExtent[0]);
    bool inside = nearMap || covers(vShadow1, uShadowExtent[1]);
    float lit = filtered(nearMap ? vShadow0 : vShadow1, nearMap ? 0.0 : 1.0);
    return inside ? mix(1.0, mix(1.0, lit, uShadowStrength), fade) : 1.0;
}
#endif

void main() {
    float shadow = 1.0;
#ifdef SHADOW_TAPS
    // Where the sun reaches (a GPU skips the lookup on faces turned away).
    if ((vFlags & 1) != 0 && dot(vSun, vSun) > 0.0) shadow = shadowAt(vDepth);
#endif
    vec3 col = vLit.rgb + vSun * shadow;
#ifdef LOCAL_LIGHTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 L = uLocalPos[i].xyz - vWorld;
        float d = length(L);
        float range = uLocalPos[i].w;
        if (d >= range) continue;
        L /= max(d, 1e-4);
        float att = 1.0 - d / range;
        att *= att;
        if (uLocalDir[i].w > -1.5) {
            float cosA = dot(-L, uLocalDir[i].xyz);
            att *= smoothstep(uLocalDir[i].w, mix(uLocalDir[i].w, 1.0, 0.2), cosA);
        }
        col += vAlbedo * uLocalColor[i] * max(dot(n, L), 0.0) * att;
    }
#endif
    fragColor = vec4(mix(uFogColor, col, fogFactor(vFog)), vLit.a);
}
)";

// Shadow casters: depth only.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
uniform int uCapsule;
void main() {
    vec3 p = aPos;
    if (uCapsule == 1) p = capsulePoint(aPos, aCap, capsuleEndRadius(columnScale(iM0, iM1, iM2)));
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(p, 1.0));
}
)";
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the viewport on the far plane. The view ray is
// interpolated from the corners (exact for a perspective view); its height
// looks the colour up in a gradient texture made from skyGradient().
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;   // of the camera's rotation only
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 f = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = f.xyz / f.w;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
out vec4 fragColor;
uniform sampler1D uGradient;  // dir.y from -1 to 1
void main() {
    float y = normalize(vRay).y;
    fragColor = vec4(texture(uGradient, y * 0.5 + 0.5).rgb, 1.0);
}
)";

// Trails: world-space triangles with a colour per vertex.
inline constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out float vFog;
out vec4 vColor;
void main() {
    vFog = fogArgument(dot(aPos - uCameraPos, uCameraForward));
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
inline constexpr const char* kTrailFragment = R"(
in float vFog;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uFogColor, vColor.rgb, fogFactor(vFog)), vColor.a);
}
)";

// Particles: round points sized in world units.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uPointScale;   // pixels per world unit at distance 1
out float vFog;
out vec4 vColor;
void main() {
    vFog = fogArgument(dot(aPos - uCameraPos, uCameraForward));
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = clamp(aSize * uPointScale / max(gl_Position.w, 1e-3), 1.0, 256.0);
}
)";
inline constexpr const char* kParticleFragment = R"(
in float vFog;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 c = gl_PointCoord * 2.0 - 1.0;
    float r2 = dot(c, c);
    if (r2 > 1.0) discard;
    fragColor = vec4(mix(uFogColor, vColor.rgb, fogFactor(vFog)), vColor.a * (1.0 - r2 * r2));
}
)";

// The UI: window-pixel quads; the texture is the glyph atlas (coverage in red)
// or a sprite (RGBA). Radial fills cut the quad by angle around a centre.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vFill;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uRgba;
void main() {
    if (vFill.w != 0.0) {
        vec2 p = vLocal - vFill.xy;
        float a = atan(p.y, p.x);
        float rel = vFill.w < 0.0 ? vFill.z - a : a - vFill.z;
        rel = mod(rel, 6.28318531);
        if (rel > abs(vFill.w) + 1e-4) discard;
    }
    vec4 t = texture(uTex, vUv);
    fragColor = uRgba == 1 ? vColor * t : vec4(vColor.rgb, vColor.a * t.r);
}
)";

}  // namespace glsl
