// Writing a file whole or not at all.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qvhost {

// Writes a file through a temporary file created exclusively beside it under a unique name (so
// never a file someone already has there), flushed to disk and renamed over the target: a failure
// leaves the old file, or none, and never half a file. The new file keeps the permissions of the
// one it replaces. A target that exists but is not a regular file (a device, a pipe) is written
// directly. `write` puts the content on the stream and answers false when it could not.
// False on failure, with *error "cannot write PATH: the system's reason".
bool replace_file(const std::filesystem::path& file, const std::function<bool(std::FILE*)>& write,
                  std::string* error);
bool replace_file(const std::filesystem::path& file, std::string_view bytes, std::string* error);

// "cannot write PATH: REASON" for the error number `err`.
std::string cannot_write(const std::filesystem::path& file, int err);

}  // namespace qvhost
