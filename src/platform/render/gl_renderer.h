#pragma once
// Draws scene triangles and UI triangles with GL (an ES 3.0 or a 3.3 core
// context; both take the same shaders). Needs a current context; GL names are
// plain numbers here, so this header pulls in no GL header.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_layout.h"

namespace vantor {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders; false and `error` when the context cannot.
  bool init(bool es, const FontAtlas& font, std::string& error);
  /// Clears the frame to the sky colour.
  void begin(int width, int height);
  /// Clears the frame black, then the game's screen within it (pixels from
  /// the bottom left) to the sky colour; what follows draws into that screen.
  void begin(int width, int height, int screenX, int screenY, int screenWidth, int screenHeight);
  /// Each shape of the list once into GL, then all its instances in one draw.
  void drawScene(const SceneDrawList& list, const Mat4& viewProjection);
  /// UI triangles in screen pixels of a screen `width` x `height`, stretched to the frame.
  void drawUi(const std::vector<UiVertex>& vertices, float width, float height);
  /// The frame's pixels, RGBA, bottom row first.
  std::vector<unsigned char> readPixels() const;

 private:
  struct Shape {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indices = 0;
    bool drawn = false;
  };
  unsigned sceneProgram_ = 0, uiProgram_ = 0;
  unsigned instanceVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, atlas_ = 0;
  std::map<std::uint64_t, Shape> shapes_;  // by ShapeMesh::id
  int sceneMatrix_ = -1, uiScale_ = -1, uiAtlas_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace vantor
