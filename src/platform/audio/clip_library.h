#pragma once
// Where clips come from by name: the generated clips (procedural_clips.h) and
// WAV files under the assets folder. Each name is made or read once and then
// shared, so equal names give the very same clip.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace vantor {

class ClipLibrary {
 public:
  /// The repository's assets folder, or `root` when given.
  explicit ClipLibrary(std::filesystem::path root = defaultAssetRoot());

  const std::filesystem::path& assetRoot() const { return root_; }
  /// Later WAV names are read from here; clips already read stay.
  void setAssetRoot(std::filesystem::path root) { root_ = std::move(root); }

  /// The clip of that name. A name ending in ".wav" is a path relative to the
  /// assets folder; it may not be absolute or climb out with "..". Failures are
  /// not remembered, so a mended file is read on the next request.
  [[nodiscard]] ClipResult get(std::string_view name);
  /// Makes a clip built in code available under its own name (replacing any).
  void add(ClipRef clip);
  std::size_t size() const { return clips_.size(); }

  static std::filesystem::path defaultAssetRoot();

 private:
  std::filesystem::path root_;
  std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace vantor
