/*
 * Resolves a clip name in three steps: clips already held, then a WAV file under the root if the
 * name ends in ".wav", then the procedural generator. Successful results are kept in a map, which
 * shares ownership with whoever uses the clip.
 */
#include "platform/audio/clip_library.h"

#include <algorithm>
#include <cctype>

#include "platform/audio/procedural_clips.h"
#include "platform/audio/wav.h"

#ifndef VANTOR_ASSETS_DIR
#define VANTOR_ASSETS_DIR "assets"
#endif

namespace vantor {

namespace {

bool endsWithWav(std::string_view name) {
  // Without this check the subtraction below would wrap around and substr would throw.
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".wav";
}

// Scene data names files inside the assets folder and nowhere else.
bool staysInside(const std::filesystem::path& p) {
  // The root name test also catches Windows paths such as "C:door.wav", which have a drive but are
  // not absolute.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path ClipLibrary::defaultAssetRoot() { return VANTOR_ASSETS_DIR; }

ClipResult ClipLibrary::get(std::string_view name) {
  // Held clips come first, so one added under a ".wav" name is returned without reading a file.
  if (auto it = clips_.find(name); it != clips_.end()) return {it->second, {}};
  if (name.empty()) return {nullptr, "empty clip name"};

  ClipResult r;
  if (endsWithWav(name)) {
    std::filesystem::path rel{std::string(name)};
    if (!staysInside(rel)) return {nullptr, "clip path '" + std::string(name) + "' must stay inside the assets folder"};
    r = loadWav(root_ / rel, std::string(name));
  } else if (ClipRef made = makeProceduralClip(name)) {
    r.clip = std::move(made);
  } else {
    return {nullptr, "unknown clip '" + std::string(name) + "' (neither a generated clip nor a .wav path)"};
  }
  if (r) clips_.emplace(std::string(name), r.clip);
  return r;
}

void ClipLibrary::add(ClipRef clip) {
  if (!clip) return;
  // Holders of a replaced clip keep the old one alive through their own reference.
  clips_.insert_or_assign(clip->name, std::move(clip));
}

}  // namespace vantor
