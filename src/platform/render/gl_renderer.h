#pragma once
// Draws a frame with GL (an ES 3.0 or a 3.3 core context; both take the
// same shaders): the sky, the scene's draw list (each mesh uploaded once, its
// copies drawn in one instanced call, lit per pixel by the sun, through a
// shadow map outdoors, and the nearest point lights, fading into the fog),
// the held weapon over it, then the UI. Needs a current context; GL names are
// plain numbers here, so this header pulls in no GL header.

#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/mesh_library.h"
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
  /// Where the game's screen lies in the frame, in pixels from the bottom left.
  struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
  };
  /// Clears the frame black, then draws the list's sky (or its fog colour,
  /// indoors) in the game's screen; what follows draws into that screen.
  void begin(int width, int height, ScreenArea screen, const DrawList& list);
  /// The list's world batches, then its held weapon in front of everything.
  void drawScene(const DrawList& list, const MeshLibrary& meshes);
  /// UI triangles in screen pixels of a screen `width` x `height`, stretched to the frame.
  void drawUi(const UiBatch& batch, float width, float height);
  /// The frame's pixels, RGBA, bottom row first.
  std::vector<unsigned char> readPixels() const;

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::uint32_t revision = 0;
    bool made = false;
  };
  void sync(const MeshLibrary& meshes);
  void drawBatches(const std::vector<Batch>& batches, const DrawList& list);
  /// Draws the sun's shadow map; false when the context cannot have one.
  bool shadowPass(const DrawList& list);

  unsigned sceneProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  int shadowSize_ = 0, depthViewProjection_ = -1;
  bool shadowOk_ = false;
  unsigned instanceVbo_ = 0, skyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, atlas_ = 0;
  int atlasVersion_ = -1;  // the font atlas's version last uploaded
  std::size_t instanceBytes_ = 0;
  std::vector<GpuMesh> meshes_;
  struct SceneUniforms {
    int viewProjection = -1, eye = -1, toSun = -1, sunColour = -1, ambient = -1, twoSided = -1;
    int fogColour = -1, fog = -1, extraLight = -1, lightCount = -1, lights = -1, shadows = -1;
    int sunMatrix = -1, shadowMap = -1, shadowTexel = -1;
  } scene_;
  struct SkyUniforms {
    int right = -1, up = -1, forward = -1, top = -1, horizon = -1, toSun = -1, sunColour = -1;
  } sky_;
  int uiScale_ = -1, uiAtlas_ = -1;
  int width_ = 0, height_ = 0;
  ScreenArea screen_;
};

}  // namespace vantor
