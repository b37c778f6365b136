#pragma once

#include <cstddef>
#include <string>

// What a file operation that fails says, the same on every platform: the
// full path in quotation marks, then the system's reason.
std::string CreateErrorMessage(const std::string &path, const std::string &reason);
std::string OpenErrorMessage(const std::string &path, const std::string &reason);

inline constexpr const char *kWriteError = "Stream write error";
inline constexpr const char *kReadError = "Stream read error";
// The reason for a named pipe, device or socket where a list file should
// be; the system has no error text for it.
inline constexpr const char *kNotRegularFile = "Not a regular file";

// Bytes that must be put together before they are written are, in pieces
// of this size: large enough that the calls cost nothing beside the
// copying, small enough to stay in the processor's cache.
inline constexpr std::size_t kPieceSize = 256 * 1024;
