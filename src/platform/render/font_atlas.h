#pragma once
// The UI font: printable ASCII rasterised at each pixel size the UI asks
// for, into one 8-bit coverage atlas, so that text of every size is drawn
// texel for pixel (crisp, with no scaled-up fringes). A size is rasterised
// the first time it is asked for and kept; `version()` counts the changes,
// so the renderer uploads the atlas again when it grew. The atlas always has
// a white corner, so coloured rectangles and text are drawn with one
// texture; without a font file it holds only that corner.

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;  // texels on each side
  /// Sizes are rasterised from 4 to this many pixels; larger text is this size scaled up.
  static constexpr int kLargestSize = 160;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// The system's DejaVu Sans, if installed.
  static std::filesystem::path defaultFontPath();
  /// Reads a TrueType file; nullptr and `error` when it cannot be read or is no font.
  static std::unique_ptr<FontAtlas> load(const std::filesystem::path& file, std::string& error);
  /// An atlas without glyphs (text is then not drawn).
  static std::unique_ptr<FontAtlas> blank();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }
  /// Goes up each time glyphs are added to the pixels.
  int version() const { return version_; }
  bool hasGlyphs() const { return font_ != nullptr; }
  /// Texture coordinates of a fully covered texel.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }
  /// Ascent and descent (positive, below the baseline) of text `size` pixels high.
  float ascent(float size) const;
  float descent(float size) const;

  /// One glyph's quad: edges in pixels (y up, from the pen on the baseline) and its texture corners.
  struct Quad {
    float x0, y0, x1, y1;  // y0 bottom, y1 top
    float u0, v0, u1, v1;  // v0 at the top edge
  };
  /// Width of one line `size` pixels high.
  float measure(std::string_view line, float size) const;
  /// Calls `emit` for each visible glyph of one line `size` pixels high, the
  /// pen starting at (x, baseline). Glyphs land on whole pixels.
  template <class F>
  void layout(std::string_view line, float x, float baseline, float size, F&& emit) const {
    const Face* f = face(size);
    if (!f) return;
    const float k = f->scale;
    float pen = std::round(x);
    const float base = std::round(baseline);
    for (char ch : line) {
      const Glyph* g = glyph(*f, ch);
      if (!g) continue;
      const float x0 = std::round(pen + g->xoff * k), top = base - g->yoff * k;
      Quad q{x0, top - (g->y1 - g->y0) * k, x0 + (g->x1 - g->x0) * k, top,
             g->x0 / static_cast<float>(width_), g->y0 / static_cast<float>(height_),
             g->x1 / static_cast<float>(width_), g->y1 / static_cast<float>(height_)};
      if (g->x1 > g->x0) emit(q);
      pen += g->xadvance * k;
    }
  }
  /// The pixel size the glyphs of text `size` high are rasterised at (whole pixels, 4 to kLargestSize).
  static int rasterSize(float size);

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // texels
    float xoff, yoff, xadvance;
  };
  struct Face {
    std::vector<Glyph> glyphs;  // printable ASCII from ' '
    float scale = 1;            // drawn size over rasterised size (1 but above kLargestSize)
  };
  struct Font;  // the TrueType data and the packer
  /// The glyphs for text `size` high, rasterised now if they are new; nullptr without a font.
  const Face* face(float size) const;
  static const Glyph* glyph(const Face& f, char ch);
  void markWhite();

  int width_ = 4, height_ = 4;
  std::vector<unsigned char> pixels_;
  mutable std::map<int, Face> faces_;  // by rasterised size
  mutable int version_ = 0;
  std::unique_ptr<Font> font_;
  float whiteU_ = 0, whiteV_ = 0;
};

}  // namespace vantor
