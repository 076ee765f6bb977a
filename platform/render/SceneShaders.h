/*
 * GLSL text for three kinds of drawing: lit surfaces, particle quads and coloured lines. The lit
 * pair has two variants: with VERTEX_LIGHTING defined the vertex stage calls shade() and hands the
 * result on, without it the fragment stage calls shade() per pixel. shade() exists only in
 * kLighting, so that string has to stand ahead of whichever stage calls it. MAX_LIGHTS has to
 * agree with SceneRenderer::kMaxLights, as both size the same light list.
 */
#pragma once
// GLSL of the 3D pass, in the ES 3.0 subset; gl::kShaderHeader supplies the version line.
namespace engine::shaders {

// The lighting model, shared by the per-pixel and per-vertex variants: ambient plus Lambert from
// point, directional and spot lights with a smooth fade to zero at their range.
inline constexpr const char* kLighting = R"(
#define MAX_LIGHTS 8
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position, w kind: 0 point, 1 directional, 2 spot
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz where it shines, w cosine of the spot's half angle
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb colour times intensity, w range
uniform vec3 uAmbient;
vec3 shade(vec3 p, vec3 n) {
    vec3 sum = uAmbient;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w > 0.5 && uLightPos[i].w < 1.5) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - p;
            float dist = length(d);
            l = d / max(dist, 0.0001);
            float x = clamp(dist / max(uLightColor[i].w, 0.0001), 0.0, 1.0);
            att = (1.0 - x * x) * (1.0 - x * x);
            if (uLightPos[i].w > 1.5) {
                float c = dot(-l, uLightDir[i].xyz);
                float edge = uLightDir[i].w;
                att *= smoothstep(edge, mix(edge, 1.0, 0.25), c);
            }
        }
        sum += uLightColor[i].rgb * att * max(dot(n, l), 0.0);
    }
    return sum;
}
)";

// The normal gets its own matrix because uModel would tilt it under uneven scale: with scale (2,
// 1, 1) the normal (1, 1, 0) must turn into the direction of (0.5, 1, 0), not (2, 1, 0). Vertices
// already in world space, as StaticBatches makes them, need identity for both matrices.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
#ifdef VERTEX_LIGHTING
out vec3 vLight;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(mat3(uNormalMatrix) * aNormal);
#ifdef VERTEX_LIGHTING
    vLight = shade(vWorld, vNormal);
#endif
    gl_Position = uViewProj * w;
}
)";

// Texture, light and fog apply in that order, so fog also covers the texture; emissive surfaces
// keep the texture but skip light and fog. With uFog (10, 50) a point 30 from the eye gets f =
// 0.5, an even mix. A normal of (0, 1, 0) gives the xz projection the full weight.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef VERTEX_LIGHTING
in vec3 vLight;
#endif
uniform vec4 uColor;
uniform int uEmissive;
uniform int uTwoSided;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end; end <= start means no fog
uniform sampler2D uTex;
uniform int uTextured;
uniform float uTexScale;  // metres per repeat
out vec4 fragColor;
// The texture seen along the three world axes, blended by how much the surface faces each.
vec3 triplanar(vec3 p, vec3 n) {
    vec3 w = pow(abs(n), vec3(4.0));
    w /= max(w.x + w.y + w.z, 0.0001);
    vec3 q = p / uTexScale;
    return texture(uTex, q.zy).rgb * w.x + texture(uTex, q.xz).rgb * w.y + texture(uTex, q.xy).rgb * w.z;
}
void main() {
    vec3 c = uColor.rgb;
    if (uTextured != 0) c *= triplanar(vWorld, normalize(vNormal));
    if (uEmissive == 0) {
        vec3 n = normalize(vNormal);
        if (uTwoSided != 0 && !gl_FrontFacing) n = -n;
#ifdef VERTEX_LIGHTING
        c *= vLight;
#else
        c *= shade(vWorld, n);
#endif
        if (uFog.y > uFog.x) {
            float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
            c = mix(c, uFogColor, f);
        }
    }
    fragColor = vec4(c, uColor.a);
}
)";

// Camera-facing quads, brightest in the middle, added onto what is behind them.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The glow falls off as (1 - r) squared: 1 in the middle, 0.25 at r = 0.5, and 0 from r = 1 on, so
// the quad's corners add nothing. Alpha is multiplied into the colour because additive blending
// has to receive the fade through rgb.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float glow = clamp(1.0 - r, 0.0, 1.0);
    glow *= glow;
    fragColor = vec4(vColor.rgb * glow * vColor.a, 1.0);
}
)";

// There is no model matrix, so positions must arrive in world space.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace engine::shaders
