#pragma once
// Durable file writing and bounded reading for the game's saved files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantor {

/// Writes `bytes` to `file` so that a crash at any moment leaves either the old
/// file or the new one: a temporary file "<file>.tmp" in the same folder,
/// flushed to disk, then renamed over the target, then the folder flushed.
/// A missing folder is created. Returns an error text naming the file
/// ("cannot write PATH: reason"), empty on success.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// Copies `from` to `to` the same durable way, streaming. Returns an error text, empty on success.
std::string copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

/// Reads at most `maxBytes` from the start of `file` into `out`, stopping
/// early after a line break when `stopAtLineBreak`. False and `error` when the
/// file cannot be opened or read.
bool readFileHead(const std::filesystem::path& file, std::size_t maxBytes, bool stopAtLineBreak, std::string& out,
                  std::string& error);

}  // namespace vantor
