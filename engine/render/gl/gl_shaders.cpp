/*
 * Turns GLSL source text into linked programs and holds the sources themselves. Program::build
 * puts the header for desktop or ES in front of each stage, compiles both, links them and swaps
 * the result in only once it has linked. After that, uniform() finds locations by name and
 * remembers them until the next successful build. GLSL that several passes share (fog, tone,
 * outline, skinning) is kept in macros that are pasted into the source strings, so those passes
 * compute it the same way. All of this calls GL, so a context must be current.
 */
#include "engine/render/gl/gl_shaders.h"

#include <cstring>

#include "engine/core/log.h"

namespace silk::gl {

namespace {

// GLSL wants #version ahead of everything but blanks and comments, and ES 3.00 wants it on the
// very first line. The shader bodies open with a newline and name no version, so one of these two
// headers has to come first.
const char* kDesktopHeader = "#version 330 core\n";
// ES gives fragment shaders no default precision for float and neither stage one for
// sampler2DShadow, so without these lines the lit shader would not compile there. Asking for highp
// int as well keeps uniforms declared in both stages at the same precision, which linking demands.
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Returns a shader object that the caller must delete, or 0 after logging the driver's message. On
// failure the object is already deleted, so 0 leaves nothing to clean up.
GLuint compile(GLenum kind, const char* body, bool es, const char* name) {
    GLuint s = CreateShader(kind);
    const char* parts[2] = {es ? kEsHeader : kDesktopHeader, body};
    // The null length array tells GL that both strings end in a zero byte. GL joins them in order,
    // so line numbers in driver messages count the header too: one line on the desktop, four on
    // ES.
    ShaderSource(s, 2, parts, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        // The buffer starts zeroed and the driver is told one byte less than its size, so the text
        // ends in a zero even when the driver writes nothing. Longer messages are cut off.
        GetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        log::error("GL: ", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader of '", name,
                   "' does not compile: ", info);
        DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// A GL name is owned by exactly one Program, which is why the class cannot be copied. The context
// that made the program must still be current here.
Program::~Program() {
    // DeleteProgram is itself tested because it is a loaded function pointer, and calling a null
    // one would crash.
    if (id_ && DeleteProgram) DeleteProgram(id_);
}

// Can be called again on a built Program. Every failure path returns before id_ is touched, so a
// failed rebuild keeps the earlier program and its uniform locations, while a first build that
// fails leaves id_ at 0 and ok() false.
bool Program::build(const ProgramSource& source, bool es) {
    GLuint vs = compile(GL_VERTEX_SHADER, source.vertex, es, source.name);
    // Compiled even when the vertex stage has failed, so one run logs the errors of both stages.
    GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment, es, source.name);
    if (!vs || !fs) {
        // One stage may have compiled while the other did not; the good one is still owned here
        // and would leak.
        if (vs) DeleteShader(vs);
        if (fs) DeleteShader(fs);
        return false;
    }
    GLuint p = CreateProgram();
    AttachShader(p, vs);
    AttachShader(p, fs);
    LinkProgram(p);
    // An attached shader is only marked for deletion and lives as long as the program holds it.
    // Doing this before the link check means neither outcome has shaders left to free.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        GetProgramInfoLog(p, sizeof info - 1, nullptr, info);
        log::error("GL: shader program '", source.name, "' does not link: ", info);
        DeleteProgram(p);
        return false;
    }
    // The old program goes only now that its replacement is known to link. Build must therefore
    // not be relied on to keep a program name stable across calls.
    if (id_) DeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program. Kept across a rebuild, an old number could point at
    // a different uniform; this also drops any -1 remembered from before the first build.
    uniforms_.clear();
    return true;
}

// Asks the driver once per name and answers later calls from the list. The search is linear and
// compares the text, not the pointer, so two equal strings at different addresses share one entry.
GLint Program::uniform(const char* name) {
    for (auto& [n, loc] : uniforms_)
        if (n == name) return loc;
    // The result is -1 when there is no program, or when the name is unknown or was dropped by the
    // linker as unused. GL ignores a glUniform call on location -1, so callers may set uniforms
    // that a given program lacks.
    GLint loc = id_ ? GetUniformLocation(id_, name) : -1;
    // Stores its own copy of the name, so the caller's string need not outlive the call. A -1 is
    // stored as well, which saves asking again for a missing name.
    uniforms_.emplace_back(name, loc);
    return loc;
}

// Fog shared by everything in the world: linear between start and end, or exponential squared.
#define SILK_FOG_GLSL                                                                  \
    "uniform vec4 uFog;\n" /* start, end, density, mode (0 off, 1 linear, 2 exp2) */   \
    "uniform vec3 uFogColor;\n"                                                        \
    "uniform vec3 uCameraPos;\n"                                                       \
    "float fogFactor(vec3 p) {\n"                                                      \
    "  float d = length(p - uCameraPos);\n"                                            \
    "  if (uFog.w < 0.5) return 1.0;\n"                                                \
    "  if (uFog.w < 1.5) return clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);\n" \
    "  float k = uFog.z * d;\n"                                                        \
    "  return clamp(exp2(-1.442695 * k * k), 0.0, 1.0);\n"                             \
    "}\n"

// Light brighter than the screen can show keeps its hue: past a knee the colour is scaled down as a
// whole, towards white only as a glow would, so a spotlight on a floor does not burn it to flat white.
#define SILK_TONE_GLSL                                                                 \
    "vec3 toneMap(vec3 c) {\n"                                                         \
    "  float m = max(c.r, max(c.g, c.b));\n"                                           \
    "  if (m <= 0.8) return c;\n"                                                      \
    "  float t = m - 0.8;\n"                                                           \
    "  return c * ((0.8 + 0.2 * t / (t + 0.2)) / m);\n"                                \
    "}\n"

// The outline's vertex code, one function for every vertex path that draws outlines (rigid meshes
// here; a skinned path calls it with its skinned position and normal). Inverted hull: the back faces
// pushed out along the normal, so the rim of them showing around the front faces is the outline. The
// push is in pixels, so a figure near the camera gets the width asked for, and it thins with distance
// down to a third, so a crowd far away does not turn into dark blobs.
#define SILK_OUTLINE_GLSL                                                              \
    "uniform vec2 uViewportSize;\n" /* pixels */                                       \
    "uniform float uOutlineWidth;\n" /* pixels on a 540-wide screen */                 \
    "vec4 outlinePosition(mat4 viewProj, vec3 worldPos, vec3 worldNormal) {\n"          \
    "  vec4 clip = viewProj * vec4(worldPos, 1.0);\n"                                  \
    "  vec2 dir = (viewProj * vec4(worldNormal, 0.0)).xy;\n"                           \
    "  float len = length(dir);\n"                                                     \
    "  if (len < 1e-6) return clip;\n"                                                 \
    "  float px = uOutlineWidth * uViewportSize.x / 540.0 * clamp(6.0 / max(clip.w, 0.1), 0.35, 1.0);\n" \
    "  clip.xy += dir / len * px * 2.0 / uViewportSize * clip.w;\n"                    \
    "  return clip;\n"                                                                 \
    "}\n"

// Normals are divided by squared scale, then multiplied by the matrix: with x scaled by 2, a
// normal x of 1 becomes 1 / 4 * 2 = 0.5, the inverse scale. toneMap leaves peaks up to 0.8 alone
// and keeps higher ones under 1: a peak of 1.0 becomes 0.9, and 2.0 about 0.97. Rim and emission
// are added after it, so they can still pass 1. A spot needs a range above 0 and an outer cosine
// below its inner one, since smoothstep is undefined otherwise. Points outside the shadow map
// count as lit.
const ProgramSource kLitShader{"lit",
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aWorld;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
  vec4 world = aWorld * vec4(aPosition, 1.0);
  mat3 m = mat3(aWorld);
  // Inverse-transpose of a rotation-and-scale matrix without building it: divide by scale squared.
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vWorldPos = world.xyz;
  vUv = aUv;
  vColor = aColor;
  vShadowPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)",
    SILK_FOG_GLSL SILK_TONE_GLSL R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uHasTexture;
uniform int uDoubleSided;
uniform int uReceiveShadows;
uniform int uUseFog;
uniform int uBands;    // 0: smooth light; 2 or 3: toon steps
uniform float uRim;
uniform vec3 uRimColor;
uniform sampler2D uTexture;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uSpotCount;
uniform vec4 uSpotPos[4];    // position, range
uniform vec4 uSpotDir[4];    // direction, cosine of the outer edge
uniform vec4 uSpotColor[4];  // colour × intensity, cosine of the inner edge
uniform int uShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// Two taps a texel and a half apart across the diagonal, each a filtered 2×2 compare: an edge a few
// texels soft, not stairs, for half the cost of four.
float sunShadow(vec3 n) {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0);
  float z = p.z - 0.0008 - 0.003 * slope;
  vec2 a = uShadowTexel * vec2(0.75, 0.75);
  float lit = texture(uShadowMap, vec3(p.xy + a, z)) + texture(uShadowMap, vec3(p.xy - a, z));
  return mix(1.0, lit * 0.5, uShadowStrength);
}

// The sun's light on a toon surface: flat steps with edges one pixel soft, so they do not crawl.
float toonRamp(float x) {
  float w = max(fwidth(x), 0.01);
  if (uBands == 2) return mix(0.25, 1.0, smoothstep(0.3 - w, 0.3 + w, x));
  return mix(mix(0.15, 0.6, smoothstep(0.08 - w, 0.08 + w, x)), 1.0, smoothstep(0.5 - w, 0.5 + w, x));
}

void main() {
  vec4 base = uColor * vColor;
  if (uHasTexture != 0) base *= texture(uTexture, vUv);
  vec3 rgb = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (uDoubleSided != 0 && !gl_FrontFacing) n = -n;
    float shadow = (uShadows != 0 && uReceiveShadows != 0) ? sunShadow(n) : 1.0;
    float sun = max(dot(n, -uSunDir), 0.0) * shadow;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    light += uSunColor * (uBands == 0 ? sun : toonRamp(sun));
    for (int i = 0; i < 4; ++i) {
      if (i >= uSpotCount) break;
      vec3 l = uSpotPos[i].xyz - vWorldPos;
      float d = length(l);
      l /= max(d, 1e-4);
      float fall = clamp(1.0 - d / uSpotPos[i].w, 0.0, 1.0);
      float cone = smoothstep(uSpotDir[i].w, uSpotColor[i].w, dot(-l, uSpotDir[i].xyz));
      light += uSpotColor[i].rgb * max(dot(n, l), 0.0) * fall * fall * cone;
    }
    rgb = toneMap(rgb * light);
    if (uRim > 0.0) {
      // Light from the sky behind the figure, along its silhouette: it lifts dark suits off dark sets.
      float edge = 1.0 - clamp(dot(n, normalize(uCameraPos - vWorldPos)), 0.0, 1.0);
      float w = max(fwidth(edge), 0.01);
      float rim = smoothstep(0.62 - w, 0.62 + w, edge) * uRim;
      rgb += uRimColor * rim * (0.35 + 0.65 * base.rgb);
    }
  }
  rgb += uEmission;
  if (uUseFog != 0) rgb = mix(uFogColor, rgb, fogFactor(vWorldPos));
  fragColor = vec4(rgb, base.a);
}
)"};

// The push is turned from pixels into clip units: times 2 / viewport because the screen spans 2
// units, times clip.w to cancel the later perspective divide. On a 1080-wide screen a width of 2
// gives 4 pixels up to a clip.w of 6, 2 pixels at 12, and no less than 1.4 beyond about 17. A
// normal pointing straight along the view has no screen direction, so that vertex stays put. Fog
// uses the position before the push, so the rim fades with its figure.
const ProgramSource kOutlineShader{"outline",
    SILK_OUTLINE_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 aWorld;
uniform mat4 uViewProj;
out vec3 vWorldPos;
void main() {
  vec4 world = aWorld * vec4(aPosition, 1.0);
  mat3 m = mat3(aWorld);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vWorldPos = world.xyz;
  gl_Position = outlinePosition(uViewProj, world.xyz, normalize(m * (aNormal / max(s2, vec3(1e-8)))));
}
)",
    SILK_FOG_GLSL R"(
in vec3 vWorldPos;
uniform vec3 uOutlineColor;
uniform int uUseFog;
out vec4 fragColor;
void main() {
  vec3 rgb = uOutlineColor;
  if (uUseFog != 0) rgb = mix(uFogColor, rgb, fogFactor(vWorldPos));
  fragColor = vec4(rgb, 1.0);
}
)"};

// Only the depth matters; the colour is a constant. uLightViewProj must be the matrix the lit
// shaders get for the same frame, because they project each point with it and compare against the
// depths drawn here.
const ProgramSource kDepthShader{"shadow depth",
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aWorld;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (aWorld * vec4(aPosition, 1.0)); }
)",
    R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)"};

// The skinned vertex stage, for every pass that draws a figure (lit, shadow depth, an outline): a vertex
// moved by up to four of the figure's bones. uBones carries bind space to world, so world = skinMatrix()
// * position, and mat3(skinMatrix()) turns the normal (the bones only turn and scale evenly).
#define SILK_SKIN_GLSL                                                                      \
    "layout(location = 8) in uvec4 aBones;\n"                                               \
    "layout(location = 9) in vec4 aWeights;\n"                                              \
    "uniform mat4 uBones[32];\n"                                                            \
    "mat4 skinMatrix() {\n"                                                                 \
    "  return uBones[aBones.x] * aWeights.x + uBones[aBones.y] * aWeights.y +\n"            \
    "         uBones[aBones.z] * aWeights.z + uBones[aBones.w] * aWeights.w;\n"             \
    "}\n"

// Shares the lit fragment stage, so its outputs must match that stage's inputs in name and type,
// and kLitShader has to be defined above for its pointer to be set when read. Weights must add up
// to 1: vWorldPos is taken without dividing by w, so a smaller sum pulls the point towards the
// world origin. All four bone numbers must be below 32, even those of zero weight, as each one is
// used as an index. aBones is an integer attribute and needs glVertexAttribIPointer.
const ProgramSource kSkinnedLitShader{"skinned lit",
    SILK_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
  mat4 skin = skinMatrix();
  vec4 world = skin * vec4(aPosition, 1.0);
  vNormal = mat3(skin) * aNormal;
  vWorldPos = world.xyz;
  vUv = aUv;
  vColor = aColor;
  vShadowPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)",
    kLitShader.fragment};

// Runs the same skinMatrix() as the lit pass, so with the same uBones a figure's shadow matches
// its pose. It reads slots 0, 8 and 9 only.
const ProgramSource kSkinnedDepthShader{"skinned shadow depth",
    SILK_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (skinMatrix() * vec4(aPosition, 1.0)); }
)",
    kDepthShader.fragment};

// Vertices arrive already in world space, so there is no model matrix. fogFactor gives the share
// of the surface's own colour that remains: with linear fog from 10 to 50, a point 30 away keeps
// (50 - 30) / 40 = 0.5. In the squared mode 1.442695 is 1 / ln 2, making the result e to the minus
// k squared, about 0.37 at k = 1. An additive colour is scaled towards black because mixing in the
// fog colour would add that fog to the screen a second time.
const ProgramSource kWorldShader{"world effects",
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorldPos = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)",
    SILK_FOG_GLSL R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uTint;
uniform int uHasTexture;
uniform int uUseFog;
uniform int uAdditive;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor * uTint;
  if (uHasTexture != 0) c *= texture(uTexture, vUv);
  if (uUseFog != 0) {
    float f = fogFactor(vWorldPos);
    // Glows fade out into fog; solid things fade into its colour.
    if (uAdditive != 0) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  }
  fragColor = c;
}
)"};

// Slots 1 and 2 hold centre with size and rotation here, not a normal and uv, so this program
// needs a vertex layout of its own. Corners run from -0.5 to 0.5, so aCenterSize.w is the full
// width: at size 2 and no rotation, corner (0.5, 0.5) lands 1 right and 1 up from the centre. The
// uv comes from the unrotated corner, so the picture turns with the quad. There is no uUseFog
// switch; fog is turned off by a uFog mode of 0.
const ProgramSource kParticleShader{"particles",
    R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in float aRotation;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec4 uUvRect;
out vec3 vWorldPos;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
  float c = cos(aRotation), s = sin(aRotation);
  vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * aCenterSize.w;
  vec3 p = aCenterSize.xyz + uCameraRight * r.x + uCameraUp * r.y;
  vLocal = aCorner + 0.5;
  vUv = uUvRect.xy + vLocal * uUvRect.zw;
  vColor = aColor;
  vWorldPos = p;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)",
    SILK_FOG_GLSL R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform int uHasTexture;
uniform int uAdditive;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uHasTexture != 0) c *= texture(uTexture, vUv);
  else c.a *= smoothstep(0.5, 0.3, length(vLocal - 0.5));
  float f = fogFactor(vWorldPos);
  if (uAdditive != 0) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  fragColor = c;
}
)"};

// Positions are in the units of uScreen, with (0, 0) at the bottom left of the viewport: on a 540
// by 960 screen, (270, 480) is the centre. Above 0.5, aMode means uv in texels and the red channel
// as coverage, so u = 64 in a 256-wide texture samples at 0.25; otherwise uv is already 0 to 1.
// Mode is interpolated, so all three corners of a triangle must agree. Both branches sample, so
// plain colour needs a white texture bound.
const ProgramSource kUiShader{"screen layer",
    R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in float aMode;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)",
    R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  if (vMode > 0.5) {
    float coverage = texture(uTexture, vUv / vec2(textureSize(uTexture, 0))).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
  } else {
    fragColor = vColor * texture(uTexture, vUv);
  }
}
)"};

// Draws one oversized triangle from gl_VertexID alone: vertices 0, 1 and 2 land at (-1, -1), (3,
// -1) and (-1, 3), which covers the screen without a diagonal seam. It needs a draw of three
// vertices and, in the core profile, some vertex array bound, even an empty one. Its depth is
// mid-range, not the far plane, so writing it would hide anything deeper drawn later. The view ray
// is the far-plane point minus the camera; below the horizon the bottom colour is reached in full
// at dir.y = -0.25.
const ProgramSource kSkyShader{"sky",
    R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)",
    R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6))
                        : mix(uHorizon, uBottom, clamp(-dir.y * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)"};

// Fast approximate antialiasing, for a target that cannot afford multisampling: where the contrast
// of a pixel's neighbourhood says it lies on an edge, it is blended along the edge's direction
// (found from the luminance of four diagonal taps) with the pixels on either side of it.
const ProgramSource kFxaaShader{"edge filter",
    R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
}
)",
    R"(
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  vec3 m = texture(uScene, uv).rgb;
  float lm = luma(m);
  float nw = luma(texture(uScene, uv + vec2(-0.5, 0.5) * uTexel).rgb);
  float ne = luma(texture(uScene, uv + vec2(0.5, 0.5) * uTexel).rgb);
  float sw = luma(texture(uScene, uv + vec2(-0.5, -0.5) * uTexel).rgb);
  float se = luma(texture(uScene, uv + vec2(0.5, -0.5) * uTexel).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.04, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, uv - dir / 6.0).rgb + texture(uScene, uv + dir / 6.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
  float lb = luma(b);
  fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)"};

// Drawn instead of a program that failed to build: loud magenta, lit by nothing.
const ProgramSource kFallbackShader{"fallback",
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aWorld;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aWorld * vec4(aPosition, 1.0)); }
)",
    R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)"};

}  // namespace silk::gl
