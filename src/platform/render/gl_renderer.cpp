#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace vantor {

namespace {

// A shape's vertex through its instance's transform (the rows of a 3x4 matrix).
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec3 aColour;
uniform mat4 uViewProjection;
out vec3 vColour;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  vec3 n = vec3(dot(aRow0.xyz, aNormal), dot(aRow1.xyz, aNormal), dot(aRow2.xyz, aNormal));
  // Flat light from above and a little to the side; both faces lit alike.
  float lit = abs(dot(normalize(n), normalize(vec3(0.4, 1.0, -0.3))));
  vColour = aColour * (0.35 + 0.65 * lit);
  gl_Position = uViewProjection * vec4(world, 1.0);
})";
const char* kSceneFragment = R"(
in vec3 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour, 1.0); })";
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

GLuint compile(GLenum type, bool es, const char* body, std::string& error) {
  std::string src = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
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
  glDeleteShader(v);
  glDeleteShader(f);
  if (!succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link", error)) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void attribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

}  // namespace

GlRenderer::~GlRenderer() {
  if (!sceneProgram_ && !uiProgram_) return;
  glDeleteProgram(sceneProgram_);
  glDeleteProgram(uiProgram_);
  for (auto& [id, shape] : shapes_) {
    GLuint buffers[] = {shape.vbo, shape.ebo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &shape.vao);
  }
  GLuint buffers[] = {instanceVbo_, uiVbo_};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteTextures(1, &atlas_);
}

bool GlRenderer::init(bool es, const FontAtlas& font, std::string& error) {
  sceneProgram_ = link(es, kSceneVertex, kSceneFragment, error);
  if (!sceneProgram_) return false;
  uiProgram_ = link(es, kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  sceneMatrix_ = glGetUniformLocation(sceneProgram_, "uViewProjection");
  uiScale_ = glGetUniformLocation(uiProgram_, "uScale");
  uiAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");

  glGenBuffers(1, &instanceVbo_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  constexpr auto uiStride = static_cast<GLsizei>(sizeof(UiVertex));
  attribute(0, 2, uiStride, offsetof(UiVertex, x));
  attribute(1, 2, uiStride, offsetof(UiVertex, u));
  attribute(2, 4, uiStride, offsetof(UiVertex, r));
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

void GlRenderer::begin(int width, int height) { begin(width, height, 0, 0, width, height); }

void GlRenderer::begin(int width, int height, int screenX, int screenY, int screenWidth, int screenHeight) {
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(screenX, screenY, screenWidth, screenHeight);
  glEnable(GL_SCISSOR_TEST);
  glScissor(screenX, screenY, screenWidth, screenHeight);
  glClearColor(0.45f, 0.62f, 0.8f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawScene(const SceneDrawList& list, const Mat4& viewProjection) {
  for (auto& [id, shape] : shapes_) shape.drawn = false;
  if (!list.batches().empty()) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // proxies come in both windings
    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(sceneMatrix_, 1, GL_FALSE, viewProjection.m);
    // Every instance of the frame in one buffer, each batch drawing its run of it.
    const auto& instances = list.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ShapeInstance)), instances.data(),
                 GL_STREAM_DRAW);
    for (const SceneBatch& b : list.batches()) {
      Shape& shape = shapes_[b.shape->id];
      if (!shape.vao) {
        // The shape's triangles go to GL once.
        glGenVertexArrays(1, &shape.vao);
        glGenBuffers(1, &shape.vbo);
        glGenBuffers(1, &shape.ebo);
        glBindVertexArray(shape.vao);
        glBindBuffer(GL_ARRAY_BUFFER, shape.vbo);
        const auto& v = b.shape->vertices;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ShapeVertex)), v.data(), GL_STATIC_DRAW);
        const auto& index = b.shape->indices;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.ebo);  // kept by the vertex array
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(std::uint16_t)), index.data(),
                     GL_STATIC_DRAW);
        constexpr auto stride = static_cast<GLsizei>(sizeof(ShapeVertex));
        attribute(0, 3, stride, offsetof(ShapeVertex, x));
        attribute(1, 3, stride, offsetof(ShapeVertex, nx));
        shape.indices = static_cast<int>(index.size());
        for (GLuint a = 2; a <= 5; ++a) glVertexAttribDivisor(a, 1);
      }
      shape.drawn = true;
      glBindVertexArray(shape.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      constexpr auto stride = static_cast<GLsizei>(sizeof(ShapeInstance));
      std::size_t base = b.first * sizeof(ShapeInstance);
      for (int r = 0; r < 3; ++r)
        attribute(static_cast<GLuint>(2 + r), 4, stride, base + offsetof(ShapeInstance, row) + sizeof(float) * 4 * static_cast<std::size_t>(r));
      attribute(5, 3, stride, base + offsetof(ShapeInstance, r));
      glDrawElementsInstanced(GL_TRIANGLES, shape.indices, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
  }
  // Shapes no longer drawn give their buffers back.
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (it->second.drawn) {
      ++it;
      continue;
    }
    GLuint buffers[] = {it->second.vbo, it->second.ebo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &it->second.vao);
    it = shapes_.erase(it);
  }
}

void GlRenderer::drawUi(const std::vector<UiVertex>& vertices, float width, float height) {
  if (vertices.empty() || !(width > 0) || !(height > 0)) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScale_, 2.0f / width, 2.0f / height);
  glUniform1i(uiAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
}

std::vector<unsigned char> GlRenderer::readPixels() const {
  std::vector<unsigned char> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace vantor
