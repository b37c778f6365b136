// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file's bytes, read and written as they stand, for the tests of every
// platform (a Windows path converts to std::filesystem::path as it is).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace marvolin::testing {

// A file's bytes, or "<missing>" where none can be read.
inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Makes a file of these bytes (and its folder), or replaces its bytes.
inline void WriteBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        const std::u8string name = path.u8string();
        throw std::runtime_error("cannot write " + std::string(name.begin(), name.end()));
    }
}

} // namespace marvolin::testing
