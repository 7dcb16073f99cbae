/*
 * Builds the UI's font texture from a TrueType file with stb_truetype and answers glyph lookups on
 * it. load() reads and bakes the file, then adds the white corner and the scaled font metrics;
 * blank() makes a small atlas with the corner alone. Text measuring goes through glyph(), which
 * returns null for a byte that takes no space.
 */
#include "platform/render/font_atlas.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace vantor {

namespace {
constexpr int kFirst = 32, kCount = 95;  // ' ' to '~'
}

std::filesystem::path FontAtlas::defaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void FontAtlas::markWhite() {
  // The last 2x2 texels; the baker fills from the top left and never reaches them.
  for (int y = height_ - 2; y < height_; ++y)
    for (int x = width_ - 2; x < width_; ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = 255;
  // The shared corner of the four white texels, so linear filtering blends only white: a width of
  // 4 gives 3/4, the border between texels 2 and 3.
  whiteU_ = (static_cast<float>(width_) - 1.0f) / static_cast<float>(width_);
  whiteV_ = (static_cast<float>(height_) - 1.0f) / static_cast<float>(height_);
}

std::unique_ptr<FontAtlas> FontAtlas::blank() {
  auto a = std::make_unique<FontAtlas>();
  a->pixels_.assign(static_cast<std::size_t>(a->width_ * a->height_), 0);
  a->markWhite();
  return a;
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + file.string();
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  auto a = std::make_unique<FontAtlas>();
  a->width_ = a->height_ = 512;
  a->pixels_.assign(static_cast<std::size_t>(a->width_ * a->height_), 0);
  stbtt_bakedchar baked[kCount];
  int rows = stbtt_BakeFontBitmap(data.data(), 0, kBakedSize, a->pixels_.data(), a->width_, a->height_, kFirst, kCount,
                                  baked);
  // The baker returns the first unused row, or zero or less when not every glyph fitted. Reaching
  // the last two rows is refused too, as markWhite() would overwrite glyphs there: at 512 high,
  // 509 passes and 510 fails.
  if (rows <= 0 || rows >= a->height_ - 2) {
    error = "the font " + file.string() + " does not fit its atlas";
    return nullptr;
  }
  for (const auto& b : baked)
    a->glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                          static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float s = stbtt_ScaleForPixelHeight(&info, kBakedSize);
  a->ascent_ = static_cast<float>(asc) * s;
  // The font gives its descent as a negative number below the baseline; the sign is flipped here.
  a->descent_ = -static_cast<float>(desc) * s;
  a->markWhite();
  return a;
}

const FontAtlas::Glyph* FontAtlas::glyph(char ch) const {
  const auto byte = static_cast<unsigned char>(ch);
  if (glyphs_.empty() || (byte & 0xC0u) == 0x80u) return nullptr;  // UTF-8 continuation bytes
  int i = byte - kFirst;
  if (i < 0 || i >= kCount) i = '?' - kFirst;  // outside ASCII: a visible stand-in
  return &glyphs_[static_cast<std::size_t>(i)];
}

float FontAtlas::measure(std::string_view line, float scale) const {
  float w = 0;
  for (char ch : line)
    if (const Glyph* g = glyph(ch)) w += g->xadvance * scale;
  return w;
}

}  // namespace vantor
