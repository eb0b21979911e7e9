#pragma once
// Appending lines to the logs the runs leave in the data folder (one JSON object a line): a line is
// written whole or not at all, and never glued to a line that an earlier run left cut off (a full
// disk, a killed process), which gets its end first.

#include <filesystem>
#include <string_view>

namespace flash::utils {

// Appends `line` and a line break to the file (made when missing). False when it could not be
// written whole; the file is then as it was.
bool appendLine(const std::filesystem::path& file, std::string_view line) noexcept;

}  // namespace flash::utils
