/*
 * Bakes the printable glyphs of a TrueType font into one 8-bit atlas, size by size as text asks
 * for them, and gives the metrics to lay that text out. load() opens a packer over the atlas
 * pixels; measure() and layout() then go through face(), which packs a new size and raises the
 * version. The packer and the font info hold raw pointers into the pixel and data vectors, so
 * neither vector may be resized while the atlas lives.
 */
#include "platform/render/font_atlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vantor {

namespace {
constexpr int kFirst = 32, kCount = 95;  // ' ' to '~'
constexpr int kSmallestSize = 4;
}  // namespace

struct FontAtlas::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  stbtt_pack_context pack{};
  // Set once stbtt_PackBegin has succeeded, so a load that fails earlier never ends a packer that
  // was not begun.
  bool packing = false;
  ~Font() {
    if (packing) stbtt_PackEnd(&pack);
  }
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::filesystem::path FontAtlas::defaultFontPath() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void FontAtlas::markWhite() {
  // The last 2x2 texels, kept out of the packer's reach.
  for (int y = height_ - 2; y < height_; ++y)
    for (int x = width_ - 2; x < width_; ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = 255;
  // The border between the last two texels: 2047/2048 on a full atlas, so linear filtering blends
  // white with white only.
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
  auto font = std::make_unique<Font>();
  font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
    error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  auto a = std::make_unique<FontAtlas>();
  a->width_ = a->height_ = kAtlasSize;
  a->pixels_.assign(static_cast<std::size_t>(a->width_ * a->height_), 0);
  // stbtt_PackBegin zeroes the rows it is given; the four held back are what keeps these white
  // texels.
  a->markWhite();
  // The packer fills the atlas but for its last rows, where the white corner sits.
  if (!stbtt_PackBegin(&font->pack, a->pixels_.data(), a->width_, a->height_ - 4, a->width_, 1, nullptr)) {
    error = "cannot set up the font atlas";
    return nullptr;
  }
  font->packing = true;
  a->font_ = std::move(font);
  return a;
}

int FontAtlas::rasterSize(float size) {
  // The negated test also catches NaN. Otherwise 13.5 gives 14 and 400 is held at 160.
  if (!(size > 0)) return kSmallestSize;
  return std::clamp(static_cast<int>(std::lround(size)), kSmallestSize, kLargestSize);
}

const FontAtlas::Face* FontAtlas::face(float size) const {
  if (!font_ || !(size > 0)) return nullptr;
  const int px = rasterSize(size);
  auto found = faces_.find(px);
  if (found == faces_.end()) {
    Face f;
    stbtt_packedchar packed[kCount];
    // The pixels are the atlas's own: the packer was given them at load.
    if (stbtt_PackFontRange(&font_->pack, const_cast<unsigned char*>(font_->data.data()), 0,
                            static_cast<float>(px), kFirst, kCount, packed)) {
      for (const auto& p : packed)
        f.glyphs.push_back({static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1),
                            static_cast<float>(p.y1), p.xoff, p.yoff, p.xadvance});
      ++version_;
    }
    // A full atlas keeps the size without glyphs: its text is not drawn, the rest is.
    found = faces_.emplace(px, std::move(f)).first;
  }
  Face& f = found->second;
  // The empty entry stays in the map, so a size that did not fit is not packed again on each call.
  if (f.glyphs.empty()) return nullptr;
  // Sizes above 160 share one entry, so the scale is set on each call: 320 gives 2. Read it before
  // asking for another size.
  f.scale = size > static_cast<float>(kLargestSize) ? size / static_cast<float>(kLargestSize) : 1.0f;
  return &f;
}

const FontAtlas::Glyph* FontAtlas::glyph(const Face& f, char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // The lead byte already gave a '?', so a two-byte letter shows as one mark, not two.
  if ((byte & 0xC0u) == 0x80u) return nullptr;  // UTF-8 continuation bytes
  int i = byte - kFirst;
  if (i < 0 || i >= kCount) i = '?' - kFirst;  // outside ASCII: a visible stand-in
  return &f.glyphs[static_cast<std::size_t>(i)];
}

float FontAtlas::ascent(float size) const {
  if (!font_) return size * 0.76f;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&font_->info, &asc, &desc, &gap);
  return static_cast<float>(asc) * stbtt_ScaleForPixelHeight(&font_->info, size);
}

float FontAtlas::descent(float size) const {
  if (!font_) return size * 0.24f;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&font_->info, &asc, &desc, &gap);
  // The font's own descent is negative below the baseline, hence the sign change.
  return -static_cast<float>(desc) * stbtt_ScaleForPixelHeight(&font_->info, size);
}

float FontAtlas::measure(std::string_view line, float size) const {
  const Face* f = face(size);
  if (!f) return 0;
  float w = 0;
  for (char ch : line)
    if (const Glyph* g = glyph(*f, ch)) w += g->xadvance * f->scale;
  return w;
}

}  // namespace vantor
