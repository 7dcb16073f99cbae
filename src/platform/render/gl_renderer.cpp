/*
 * Draws a prepared DrawList and a UI batch with OpenGL 3.3 core or ES 3.0. After init(), a frame
 * runs begin(), which clears and paints the sky, then drawScene(), which uploads meshes and
 * instances, fills the sun's shadow map and draws the world and the held batches, then drawUi() on
 * top. begin() comes first because it stores the screen rectangle that the shadow pass restores
 * and UI clipping scales by. World, held and shadow draws read their instances from one shared
 * buffer, and the GPU copies of meshes and atlas are renewed when their revision or version
 * differs.
 */
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/math_functions.h"

namespace vantor {

namespace {

// Lighting is worked out per pixel: the sun (through its shadow map
// outdoors), the sky's fill light and the nearest point lights, over the
// surface's pattern; then the fog.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColour;  // rgb, and the surface (scene_view.h's Surface)
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uTwoSided;
out vec3 vColour;
out vec3 vWorld;
out vec3 vNormal;
flat out int vSurface;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  // A rotation times a scale: its inverse transpose takes n / scale^2 through the same axes.
  vec3 k = aNormal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-8));
  vec3 n = normalize(c0 * k.x + c1 * k.y + c2 * k.z);
  if (uTwoSided > 0.5 && dot(n, uEye - world) < 0.0) n = -n;
  vSurface = int(iColour.a + 0.5);
  // A blob shadow is darkest in the middle (its normal's y says how dark).
  vColour = vSurface == 3 ? mix(vec3(1.0), iColour.rgb, aNormal.y) : iColour.rgb;
  vNormal = n;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
})";
// Glows fade to black in fog and blob shadows to white, the neutral values for adding and
// multiplying, so both vanish at full fog. A point light at half its range has fall = 1 - 0.25 =
// 0.75 and gives 0.5625 of its colour to a surface facing it, a quarter of that to one facing
// away. The roll-off turns a light of 1.85 into 0.85 + 1 / 3.2, about 1.16. Points outside the
// shadow map count as lit, and shadows fade over its outer fifth so that no border shows.
const char* kSceneFragment = R"(
in vec3 vColour;
in vec3 vWorld;
in vec3 vNormal;
flat in int vSurface;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec3 uFog;  // start, 1 / (end - start), patterns fade out by this distance
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform float uAmbient;
uniform vec3 uExtraLight;
uniform int uLightCount;
uniform vec4 uLights[32];  // per light: position and 1 / range^2, then colour
uniform int uShadows;      // 0 none, 1 one filtered tap, 2 four
uniform mat4 uSunMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColour;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// Cells of `size` in the face's plane, each a shade of its own, with seams
// `seam` wide between them; every other row shifted by `shift` of a cell.
float cells(vec2 uv, vec2 size, float seam, float shift, float spread, float depth, float near) {
  vec2 p = uv / size;
  p.x += shift * mod(floor(p.y), 2.0);
  vec2 f = abs(fract(p) - 0.5) * size;
  float edge = step(0.5 * size.x - seam, f.x) + step(0.5 * size.y - seam, f.y);
  return (1.0 - spread * 0.5 + spread * hash(floor(p))) * (1.0 - depth * min(edge, 1.0) * near);
}

float pattern(vec3 w, vec3 n, float dist) {
  vec3 a = abs(n);
  vec2 uv = a.y > 0.6 ? w.xz : (a.x > a.z ? w.zy : w.xy);
  float near = clamp(1.0 - dist / uFog.z, 0.0, 1.0);
  if (vSurface == 1) return cells(uv, vec2(2.0), 0.04, 0.0, 0.1, 0.12, near);
  if (vSurface == 4) {
    // Tall panels with a rib across each at waist height.
    float shade = cells(uv, vec2(1.5, 3.0), 0.03, 0.0, 0.08, 0.3, near);
    float rib = a.y > 0.6 ? 0.0 : step(abs(fract(uv.y / 3.0) - 0.35), 0.025);
    return shade * (1.0 - 0.18 * rib * near);
  }
  if (vSurface == 5) {
    // Courses of stone on walls, flagstones underfoot.
    if (a.y > 0.6) return cells(uv, vec2(1.5, 1.2), 0.035, 0.5, 0.2, 0.3, near);
    return cells(uv, vec2(1.2, 0.6), 0.03, 0.5, 0.2, 0.3, near);
  }
  if (vSurface == 6) return cells(uv, vec2(2.4, 0.28), 0.02, 0.37, 0.2, 0.35, near);
  return 1.0;
}

float sunShadow(vec3 w, vec3 n) {
  vec4 p = uSunMatrix * vec4(w + n * 0.08, 1.0);
  vec3 q = p.xyz * 0.5 + 0.5;
  float edge = max(abs(q.x - 0.5), abs(q.y - 0.5)) * 2.0;
  if (edge >= 1.0 || q.z >= 1.0) return 1.0;
  float lit;
  if (uShadows == 1) {
    lit = texture(uShadowMap, q);
  } else {
    float o = uShadowTexel * 0.75;
    lit = 0.25 * (texture(uShadowMap, q + vec3(-o, -o, 0.0)) + texture(uShadowMap, q + vec3(o, -o, 0.0)) +
                  texture(uShadowMap, q + vec3(-o, o, 0.0)) + texture(uShadowMap, q + vec3(o, o, 0.0)));
  }
  return mix(lit, 1.0, smoothstep(0.8, 1.0, edge));
}

void main() {
  vec3 c = vColour;
  float dist = length(vWorld - uEye);
  float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
  if (vSurface == 3) {
    fragColour = vec4(mix(c, vec3(1.0), fog), 1.0);  // multiplies what lies behind
    return;
  }
  if (vSurface == 2) {
    fragColour = vec4(c * (1.0 - fog), 1.0);  // added to what lies behind
    return;
  }
  if (fog >= 1.0) {
    fragColour = vec4(uFogColour, 1.0);  // lost in the fog: nothing to light
    return;
  }
  if (vSurface != 7) {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uToSun), 0.0);
    if (uShadows > 0 && sun > 0.0) sun *= sunShadow(vWorld, n);
    vec3 light = vec3(uAmbient * (0.75 + 0.25 * n.y)) + uSunColour * (sun * (1.0 - uAmbient)) + uExtraLight;
    for (int i = 0; i < uLightCount; ++i) {
      vec3 d = uLights[2 * i].xyz - vWorld;
      float d2 = max(dot(d, d), 1e-4);
      float fall = 1.0 - d2 * uLights[2 * i].w;
      if (fall <= 0.0) continue;  // out of its reach (whole tiles of pixels skip the rest)
      light += uLights[2 * i + 1].rgb * (fall * fall * (0.25 + 0.75 * max(dot(n, d * inversesqrt(d2)), 0.0)));
    }
    // Bright light rolls off instead of clipping: a lamp's pool keeps its colour.
    vec3 over = max(light - 0.85, 0.0);
    light = min(light, 0.85) + over / (1.0 + 2.2 * over);
    c *= light * pattern(vWorld, n, dist);
  }
  fragColour = vec4(mix(c, uFogColour, fog), 1.0);
})";
// The sun's shadow map: depth only.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
uniform mat4 uViewProjection;
void main() {
  vec4 p = vec4(aPos, 1.0);
  gl_Position = uViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
})";
// Depth is written without any fragment output, and the shadow framebuffer has no colour
// attachment to write to.
const char* kDepthFragment = R"(
void main() {})";
// One triangle over the whole screen; each corner carries its view ray.
const char* kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vRay = uForward + uRight * p.x + uUp * p.y;
  gl_Position = vec4(p, 0.999, 1.0);
})";
// Rays below the horizon are clamped to the horizon colour, which is also the fog's, so fogged
// ground runs into the sky without a line. The sun's disc is where the cosine passes 0.9995, about
// 1.8 degrees from its centre, inside a wider glow.
const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColour;
out vec4 fragColour;
void main() {
  vec3 d = normalize(vRay);
  vec3 c = mix(uHorizon, uTop, pow(clamp(d.y, 0.0, 1.0), 0.55));
  float s = max(dot(d, uToSun), 0.0);
  c += uSunColour * (0.22 * pow(s, 10.0) + step(0.9995, s));
  fragColour = vec4(c, 1.0);
})";
// Takes UI units from the bottom left to clip space: with a width of 1280, x = 640 gives 640 * 2 /
// 1280 - 1 = 0.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPos * uScale - vec2(1.0), 0.0, 1.0);
})";
// The atlas holds coverage in its red channel and scales only the alpha; the white corner gives 1,
// which leaves a plain rectangle's colour as it is.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() { fragColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r); })";

// A shader's compile or a program's link status, with the driver's reason on failure.
template <class GetStatus, class GetLog>
bool succeeded(GLuint id, GLenum status, GetStatus getStatus, GetLog getLog, const char* what, std::string& error) {
  GLint ok = 0;
  getStatus(id, status, &ok);
  if (ok) return true;
  char log[1024] = {};
  getLog(id, sizeof log, nullptr, log);
  error = std::string(what) + ": " + log;
  return false;
}

// The version directive has to come before everything else in a shader, so the bodies carry none
// and get it here. ES sets no default float precision for fragment shaders, hence the second line.
// Returns 0 with `error` filled when the driver refuses the source.
GLuint compile(GLenum type, bool es, const char* body, std::string& error) {
  std::string src = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  src += body;
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  if (!succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader", error)) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(bool es, const char* vs, const char* fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, es, vs, error);
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, es, fs, error) : 0;
  if (!f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go when the program does, so their
  // names need not be kept.
  glDeleteShader(v);
  glDeleteShader(f);
  if (!succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link", error)) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Records the layout in the bound vertex array and takes the data from the bound GL_ARRAY_BUFFER,
// so both must be bound first; the pointer argument is then a byte offset into that buffer.
void attribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

constexpr std::uint32_t kInstancesPerDraw = 256;

// The instance rows (the model matrix's three rows, then the colour) from the
// bound instance buffer at `base`. The colour too where a shader does not read
// it: an enabled attribute without a buffer makes the draw an error (WebGL
// refuses it), so a mesh first drawn by the shadow pass cast no shadow.
void instanceAttributes(std::size_t base) {
  // Neither GL 3.3 nor ES 3.0 can start an instanced draw at a chosen instance, so moving these
  // pointers by `base` bytes does that job. The rows must lie at bytes 0, 16 and 32 of Instance.
  constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttribPointer(2 + row, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + row * 16));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, r)));
}
// Raising it means enlarging uLights in the fragment shader as well.
constexpr std::size_t kMaxLights = 16;  // the scene shader's uLights holds two entries per light

void uniform(GLint at, Vec3 v) { glUniform3f(at, v.x, v.y, v.z); }
void uniform(GLint at, const Colour& c) { glUniform3f(at, c.r, c.g, c.b); }

}  // namespace

GlRenderer::~GlRenderer() {
  // When the first link failed there is nothing to free, and no GL call is made. Otherwise the
  // context must still be current here.
  if (!sceneProgram_ && !uiProgram_ && !skyProgram_) return;
  // GL ignores the name 0 in delete calls, which is what a failed link leaves in its member, so a
  // half-finished init() can be torn down too.
  glDeleteProgram(sceneProgram_);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(skyProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
  glDeleteProgram(uiProgram_);
  for (GpuMesh& m : meshes_)
    if (m.made) {
      glDeleteVertexArrays(1, &m.vao);
      GLuint buffers[] = {m.vbo, m.ibo};
      glDeleteBuffers(2, buffers);
    }
  GLuint buffers[] = {instanceVbo_, uiVbo_}, arrays[] = {skyVao_, uiVao_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(2, arrays);
  glDeleteTextures(1, &atlas_);
}

// Links the four programs, then makes the buffers, the UI vertex layout and the atlas texture. It
// stops at the first failure with `error` set; what was made until then is left to the destructor.
bool GlRenderer::init(bool es, const FontAtlas& font, std::string& error) {
  sceneProgram_ = link(es, kSceneVertex, kSceneFragment, error);
  if (!sceneProgram_) return false;
  depthProgram_ = link(es, kDepthVertex, kDepthFragment, error);
  if (!depthProgram_) return false;
  skyProgram_ = link(es, kSkyVertex, kSkyFragment, error);
  if (!skyProgram_) return false;
  uiProgram_ = link(es, kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  // Filled by position, so this order must match the order of the struct's fields. A uniform the
  // driver dropped as unused gets -1, which the glUniform calls ignore.
  scene_ = {at(sceneProgram_, "uViewProjection"), at(sceneProgram_, "uEye"),        at(sceneProgram_, "uToSun"),
            at(sceneProgram_, "uSunColour"),      at(sceneProgram_, "uAmbient"),    at(sceneProgram_, "uTwoSided"),
            at(sceneProgram_, "uFogColour"),      at(sceneProgram_, "uFog"),        at(sceneProgram_, "uExtraLight"),
            at(sceneProgram_, "uLightCount"),     at(sceneProgram_, "uLights"),     at(sceneProgram_, "uShadows"),
            at(sceneProgram_, "uSunMatrix"),      at(sceneProgram_, "uShadowMap"),  at(sceneProgram_, "uShadowTexel")};
  depthViewProjection_ = at(depthProgram_, "uViewProjection");
  sky_ = {at(skyProgram_, "uRight"), at(skyProgram_, "uUp"),     at(skyProgram_, "uForward"),  at(skyProgram_, "uTop"),
          at(skyProgram_, "uHorizon"), at(skyProgram_, "uToSun"), at(skyProgram_, "uSunColour")};
  uiScale_ = at(uiProgram_, "uScale");
  uiAtlas_ = at(uiProgram_, "uAtlas");

  glGenBuffers(1, &instanceVbo_);
  // Holds no attributes, but a core profile refuses to draw without a bound vertex array, and the
  // sky needs nothing else.
  glGenVertexArrays(1, &skyVao_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  // The array remembers the layout and the buffer, so drawUi() only has to bind it and refill
  // uiVbo_.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  constexpr auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
  attribute(0, 2, uiStride, offsetof(UiVertex, x));
  attribute(1, 2, uiStride, offsetof(UiVertex, u));
  attribute(2, 4, uiStride, offsetof(UiVertex, r));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Rows are one byte per texel with no padding, while GL expects rows aligned to four bytes by
  // default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
  // drawUi() compares against this to see whether glyphs were added since the upload.
  atlasVersion_ = font.version();
  // The default minifying filter wants mipmaps; with none uploaded the texture would be incomplete
  // and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL keeps an error flag until it is queried, so one check here covers the calls above.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

void GlRenderer::begin(int width, int height, ScreenArea screen, const DrawList& list) {
  width_ = width;
  height_ = height;
  screen_ = screen;
  // Black bars round a screen of another shape than the window's, the fog's colour within it.
  glViewport(0, 0, width, height);
  // The scissor box limits glClear while the viewport does not, so it has to be off to clear the
  // whole window.
  glDisable(GL_SCISSOR_TEST);
  // A depth clear is masked like any depth write, so writing has to be on before it.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(screen.x, screen.y, screen.width, screen.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(screen.x, screen.y, screen.width, screen.height);
  // drawScene() uses the same colour for its fog, so with no sky distant geometry fades into this
  // background.
  const Colour& fog = list.look.skyHorizon;
  glClearColor(fog.r, fog.g, fog.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  if (!list.look.sky) return;
  // The sky: each pixel's view ray gives its colour, from the horizon up to the top, and the sun.
  const CameraView& cam = list.camera;
  // Half the height of the view at distance 1: a field of 90 degrees gives 1, and at 16:9 the
  // right vector is then about 1.78 long. The shader adds these to the forward vector to get each
  // corner's ray.
  float tanY = math::tan(cam.fovY * kDeg2Rad * 0.5f);
  // A screen without height falls back to 1 instead of dividing by zero.
  float aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1;
  // With the test off GL writes no depth either, so the sky leaves the cleared depth untouched for
  // the scene.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_);
  uniform(sky_.right, cam.rotation * Vec3::right() * (tanY * aspect));
  uniform(sky_.up, cam.rotation * Vec3::up() * tanY);
  uniform(sky_.forward, cam.rotation * Vec3::forward());
  uniform(sky_.top, list.look.skyTop);
  uniform(sky_.horizon, list.look.skyHorizon);
  uniform(sky_.toSun, list.toSun);
  uniform(sky_.sunColour, list.look.sunColour);
  glBindVertexArray(skyVao_);
  // The shader makes the corners (-1, -1), (3, -1) and (-1, 3) from gl_VertexID; this one triangle
  // covers the whole clip square.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// Brings the GPU copies up to date with the library. A MeshId is the index in both, so batches can
// look meshes_ up directly. The first sight of a mesh creates its objects; later only a changed
// revision uploads its vertices and indices again.
void GlRenderer::sync(const MeshLibrary& library) {
  if (meshes_.size() < library.size()) meshes_.resize(library.size());
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  for (std::size_t i = 0; i < library.size(); ++i) {
    const Mesh& src = library[static_cast<MeshId>(i)];
    GpuMesh& m = meshes_[i];
    if (m.made && m.revision == src.revision) continue;
    if (!m.made) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
      m.made = true;
      // Bound before the index buffer, because that binding is stored in the vertex array; bound
      // the other way round, the draws would find no indices.
      glBindVertexArray(m.vao);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      attribute(0, 3, stride, offsetof(MeshVertex, x));
      attribute(1, 3, stride, offsetof(MeshVertex, nx));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      // The instance attributes advance once per instance, not per vertex. Their pointers are left
      // open here, since instanceAttributes() sets them for each draw.
      for (GLuint a = 2; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
    } else {
      glBindVertexArray(m.vao);
    }
    // Unlike the index buffer, the GL_ARRAY_BUFFER binding is not part of the vertex array and has
    // to be set again.
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.vertices.size() * sizeof(MeshVertex)), src.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.indices.size() * sizeof(std::uint32_t)),
                 src.indices.data(), GL_STATIC_DRAW);
    // A mesh that became empty gets 0 here and is then skipped by both drawing loops.
    m.indexCount = static_cast<int>(src.indices.size());
    m.revision = src.revision;
  }
  glBindVertexArray(0);
}

// Draws the batches in the order given, changing GL state only where it differs from the batch
// before. Blended batches write no depth, so a plain one drawn later but lying behind them would
// paint over them. The caller must have bound the scene program and set its uniforms.
void GlRenderer::drawBatches(const std::vector<Batch>& batches, const DrawList& list) {
  (void)list;
  // These two mirror the GL state set just below; if they disagreed, the first change of state
  // would be missed.
  Surface blending = Surface::Plain;
  bool culling = false;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  for (const Batch& b : batches) {
    const GpuMesh& m = meshes_[b.mesh];
    if (!b.count || !m.made || m.indexCount == 0) continue;
    // The other surfaces differ only inside the shader, so they all count as Plain for blending.
    Surface blend = b.surface == Surface::Glow || b.surface == Surface::Shadow ? b.surface : Surface::Plain;
    if (blend != blending) {
      blending = blend;
      // Glows add their colour, shadows multiply by theirs; neither hides what comes after.
      if (blend == Surface::Plain) {
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        // On a ground of 0.8, a glow of 0.1 gives 0.9 and a shadow of 0.5 gives 0.4.
        blend == Surface::Glow ? glBlendFunc(GL_ONE, GL_ONE) : glBlendFunc(GL_DST_COLOR, GL_ZERO);
        blend == Surface::Shadow ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
        // Pulls blob shadows towards the camera, so that they win the depth test against the
        // ground they lie on.
        glPolygonOffset(-1, -2);
        glDepthMask(GL_FALSE);
      }
    }
    // Culling should be the opposite of twoSided, so equal values mean that the state has to flip.
    if (b.twoSided == culling) {
      culling = !b.twoSided;
      culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    // With culling off back faces are seen too; the vertex shader then turns their normals towards
    // the eye.
    glUniform1f(scene_.twoSided, b.twoSided ? 1.0f : 0.0f);
    glBindVertexArray(m.vao);
    // instanceAttributes() points at whichever buffer is bound now, so this has to precede it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // In runs of a few hundred: software GL shades each draw's vertices into one buffer.
    for (std::uint32_t done = 0; done < b.count; done += kInstancesPerDraw) {
      // A batch of 600 is drawn as 256, 256 and 88 instances, each run starting where the last one
      // ended.
      instanceAttributes((std::size_t{b.first} + done) * sizeof(Instance));
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(std::min(kInstancesPerDraw, b.count - done)));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Depth writing must be on again here, or the depth clears that follow, for the held batches and
  // for the next shadow map, would do nothing.
  glDepthMask(GL_TRUE);
}

// Renders the world's depth as the sun sees it. Returns false when the driver cannot use the
// framebuffer, and drawScene() then goes on without shadows. It expects meshes and instances to be
// uploaded and depth testing and writing to be on.
bool GlRenderer::shadowPass(const DrawList& list) {
  const int size = std::clamp(list.quality.shadowMapSize, 256, 4096);
  // The texture is allocated again only when the wanted size changes. The size is stored even if
  // the framebuffer turns out incomplete, so a failure is not retried every frame.
  if (size != shadowSize_) {
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowMap_) glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads the map through sampler2DShadow, which needs comparison switched on: a
    // lookup yields how much of the point is lit, not a depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, and GL 3.3 counts a framebuffer as incomplete while its draw
    // or read buffer names a missing one.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowOk_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
  }
  if (!shadowOk_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram_);
  // The scene shader finds its place in the map with this same matrix, so the two must come from
  // the same list.
  glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, list.sunViewProjection.m);
  // Pushed back a little, more on slopes, so that lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  // Both sides of a face cast, so open or single-sided meshes still block the sun.
  glDisable(GL_CULL_FACE);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (const Batch& b : list.world) {
    const GpuMesh& m = meshes_[b.mesh];
    // Glows are light and blob shadows are shadows already, so neither goes into the map.
    if (!b.count || !m.made || m.indexCount == 0 || b.surface == Surface::Glow || b.surface == Surface::Shadow) continue;
    glBindVertexArray(m.vao);
    for (std::uint32_t done = 0; done < b.count; done += kInstancesPerDraw) {
      instanceAttributes((std::size_t{b.first} + done) * sizeof(Instance));
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(std::min(kInstancesPerDraw, b.count - done)));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The map needed a viewport of its own; this restores the one begin() set, which the scene is
  // drawn with.
  glViewport(screen_.x, screen_.y, screen_.width, screen_.height);
  return true;
}

void GlRenderer::drawScene(const DrawList& list, const MeshLibrary& library) {
  // Runs before anything is drawn, because the shadow pass and drawBatches() index meshes_ without
  // a bounds check.
  sync(library);
  if (list.instances.empty()) return;
  const std::size_t bytes = list.instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Grows at least twofold so that a slowly growing scene does not reallocate each frame: a buffer
  // of 1000 bytes that needs 1200 becomes 2000.
  if (bytes > instanceBytes_) {
    instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());

  const SceneAppearance& look = list.look;
  // Our triangles face where cross(b - a, c - a) points, which the camera sees turning clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Comes before glUseProgram, since the pass binds the depth program and uniforms go to whichever
  // program is current.
  const bool shadows = list.sunShadows && shadowPass(list);
  glUseProgram(sceneProgram_);
  glUniformMatrix4fv(scene_.viewProjection, 1, GL_FALSE, list.viewProjection.m);
  uniform(scene_.eye, list.camera.position);
  uniform(scene_.toSun, list.toSun);
  uniform(scene_.sunColour, look.sunColour);
  glUniform1f(scene_.ambient, std::clamp(look.ambient, 0.0f, 1.0f));
  uniform(scene_.fogColour, look.skyHorizon);
  // Keeps the division finite when start and end coincide. With fog from 20 to 60 the factor is 1
  // / 40, so a point at distance 30 is a quarter fogged.
  float fogSpan = std::max(look.fogEnd - look.fogStart, 0.01f);
  glUniform3f(scene_.fog, look.fogStart, 1.0f / fogSpan, std::min(40.0f, look.fogEnd));
  // Only the held batches use this term; uniforms outlive the frame, so last frame's value has to
  // be cleared.
  uniform(scene_.extraLight, Vec3{});
  // Point lights: position and 1 / range^2, then colour, per light.
  const int count = static_cast<int>(std::min<std::size_t>(list.lights.size(), kMaxLights));
  float packed[kMaxLights * 8] = {};
  for (int i = 0; i < count; ++i) {
    const PointLight& l = list.lights[static_cast<std::size_t>(i)];
    float* at = packed + i * 8;
    // A range of 5 gives 0.04; at distance 5 the shader's 1 - 25 * 0.04 is 0, so the light ends
    // exactly at its range.
    at[0] = l.position.x, at[1] = l.position.y, at[2] = l.position.z, at[3] = 1 / (l.range * l.range);
    at[4] = l.colour.x, at[5] = l.colour.y, at[6] = l.colour.z;
  }
  glUniform1i(scene_.lightCount, count);
  if (count) glUniform4fv(scene_.lights, count * 2, packed);
  glUniform1i(scene_.shadows, shadows ? (list.quality.softShadows ? 2 : 1) : 0);
  // Unit 1 keeps the map apart from the UI atlas, which is sampled from unit 0.
  glUniform1i(scene_.shadowMap, 1);
  if (shadows) {
    glUniformMatrix4fv(scene_.sunMatrix, 1, GL_FALSE, list.sunViewProjection.m);
    glUniform1f(scene_.shadowTexel, 1.0f / static_cast<float>(shadowSize_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Other code here binds textures without choosing a unit, so unit 0 must be active again.
    glActiveTexture(GL_TEXTURE0);
  }
  drawBatches(list.world, list);

  if (!list.held.empty()) {
    // The held weapon in the view's own space, in front of everything, lit by the same sun
    // and by what the lights give where the eye is.
    glClear(GL_DEPTH_BUFFER_BIT);
    // In view space the eye is the origin and the axes turn with the camera, so the sun's
    // direction has to be turned the same way.
    Quat toView = list.camera.rotation.inverse();
    glUniformMatrix4fv(scene_.viewProjection, 1, GL_FALSE, list.heldProjection.m);
    uniform(scene_.eye, Vec3{});
    uniform(scene_.toSun, toView * list.toSun);
    // Fog starting a million units away never shows, and surface patterns fade out within one
    // unit.
    glUniform3f(scene_.fog, 1e6f, 1.0f, 1.0f);
    glUniform1i(scene_.lightCount, 0);
    // The shadow matrix expects world positions, which the held batches do not have.
    glUniform1i(scene_.shadows, 0);
    uniform(scene_.extraLight, list.lightAtEye);
    drawBatches(list.held, list);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void GlRenderer::drawUi(const UiBatch& batch, float width, float height) {
  const auto& vertices = batch.vertices();
  // Written as negations so that NaN sizes are refused as well, before they are divided by.
  if (vertices.empty() || !(width > 0) || !(height > 0)) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets factors of its own so that an opaque frame stays opaque: drawing 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScale_, 2.0f / width, 2.0f / height);
  glUniform1i(uiAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Text of a size not drawn before added glyphs to the atlas.
  if (const FontAtlas& font = batch.font(); font.version() != atlasVersion_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the texels in place, so the atlas must still have the size it had at init(). The
    // vertices were laid out before this call, so the glyphs they use are already in the pixels.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.width(), font.height(), GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
    atlasVersion_ = font.version();
  }
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  // Plain runs between the clipped ranges; each clipped one inside its box (in the frame's pixels).
  const float kx = static_cast<float>(screen_.width) / width, ky = static_cast<float>(screen_.height) / height;
  std::size_t at = 0;
  auto run = [&](std::size_t from, std::size_t to) {
    if (to > from) glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
  };
  // Clips have to be in ascending order without overlap, because each plain run spans from the end
  // of one to the start of the next.
  for (const UiBatch::Clip& c : batch.clips()) {
    run(at, c.first);
    auto px = [](float v) { return static_cast<GLint>(std::lround(v)); };
    // Edges are rounded, not widths, so boxes that touch in UI units still touch in pixels: at a
    // scale of 1.5, an edge at 21 lands on 32 for both neighbours.
    GLint x0 = screen_.x + px(c.box.x0 * kx), y0 = screen_.y + px(c.box.y0 * ky);
    GLint x1 = screen_.x + px(c.box.x1 * kx), y1 = screen_.y + px(c.box.y1 * ky);
    glEnable(GL_SCISSOR_TEST);
    // A box turned inside out gets size 0 and shows nothing; a negative size would be a GL error
    // and leave the old box in force.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    run(c.first, c.first + c.count);
    glDisable(GL_SCISSOR_TEST);
    at = c.first + c.count;
  }
  // The rest after the last clip, or the whole batch when there are no clips.
  run(at, vertices.size());
  glBindVertexArray(0);
}

// Reads the whole window as last given to begin(), black bars included, as four bytes per pixel.
// GL returns the bottom row first, so an image stored from the top needs its rows reversed.
std::vector<unsigned char> GlRenderer::readPixels() const {
  std::vector<unsigned char> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace vantor
