#pragma once
// The UI font: printable ASCII baked once into an 8-bit coverage atlas. The
// atlas always has a white corner, so coloured rectangles and text are drawn
// with one texture; without a font file it holds only that corner.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class FontAtlas {
 public:
  static constexpr float kBakedSize = 32;  // pixel height the glyphs are baked at

  /// The system's DejaVu Sans, if installed.
  static std::filesystem::path defaultFontPath();
  /// Bakes a TrueType file; nullptr and `error` when it cannot be read or baked.
  static std::unique_ptr<FontAtlas> load(const std::filesystem::path& file, std::string& error);
  /// An atlas without glyphs (text is then not drawn).
  static std::unique_ptr<FontAtlas> blank();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }
  bool hasGlyphs() const { return !glyphs_.empty(); }
  /// Texture coordinates of a fully covered texel.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }
  /// Ascent and descent (positive, below the baseline) at the baked size.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }

  /// One glyph's quad: edges in pixels (y up, from the pen on the baseline) and its texture corners.
  struct Quad {
    float x0, y0, x1, y1;  // y0 bottom, y1 top
    float u0, v0, u1, v1;  // v0 at the top edge
  };
  /// Width of one line at `scale` times the baked size.
  float measure(std::string_view line, float scale) const;
  /// Calls `emit` for each visible glyph of one line, the pen starting at (x, baseline).
  template <class F>
  void layout(std::string_view line, float x, float baseline, float scale, F&& emit) const {
    for (char ch : line) {
      const Glyph* g = glyph(ch);
      if (!g) continue;
      float top = baseline - g->yoff * scale;
      float x0 = x + g->xoff * scale;
      Quad q{x0, top - (g->y1 - g->y0) * scale, x0 + (g->x1 - g->x0) * scale, top,
             g->x0 / static_cast<float>(width_), g->y0 / static_cast<float>(height_),
             g->x1 / static_cast<float>(width_), g->y1 / static_cast<float>(height_)};
      if (g->x1 > g->x0) emit(q);
      x += g->xadvance * scale;
    }
  }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // texels
    float xoff, yoff, xadvance;
  };
  const Glyph* glyph(char ch) const;
  void markWhite();

  int width_ = 4, height_ = 4;
  std::vector<unsigned char> pixels_;
  std::vector<Glyph> glyphs_;  // printable ASCII from ' '
  float whiteU_ = 0, whiteV_ = 0;
  float ascent_ = kBakedSize * 0.76f, descent_ = kBakedSize * 0.24f;
};

}  // namespace vantor
