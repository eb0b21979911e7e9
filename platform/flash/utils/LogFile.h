#pragma once
// Appending lines to the logs the runs leave in the data folder (one JSON object a line): a line is
// written whole or not at all, and never glued to a line that an earlier run left cut off (a full
// disk, a killed process), which gets its end first.

#include <filesystem>
#include <string_view>

namespace flash::utils {

// Appends `line` and a line break to the file (made when missing). False when it could not be
// written whole; the file is then as it was, and `error`, when given, holds why (an errno).
bool appendLine(const std::filesystem::path& file, std::string_view line, int* error = nullptr) noexcept;

// As appendLine, for the logs a run keeps: the first line a log of the current run loses is said on
// the trace, once for that log in the run ("Cannot write the log NAME: <why>; its lines are lost
// while it cannot be written"), so that a log cut short is never a silent one.
bool appendLogLine(const std::filesystem::path& file, std::string_view line) noexcept;

}  // namespace flash::utils
