#pragma once
// Writing a whole small file so that a crash leaves either the old file or
// the new one: the text goes to a temporary beside it, reaches the disk, and
// is then renamed over the file.
#include <filesystem>
#include <string>
#include <string_view>

namespace tavro::platform {

// Writes `text` to `path` (created or truncated) and syncs it; false on any
// failure.
bool write_durably(const std::string& path, std::string_view text);

// Replaces `file` with `text` through the temporary `temp`: written, synced,
// renamed. On failure the temporary is removed and `error` names the cause.
bool replace_durably(const std::filesystem::path& file, const std::filesystem::path& temp, std::string_view text,
                     std::string& error);

}  // namespace tavro::platform
