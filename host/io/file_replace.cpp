#include "io/file_replace.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace qvhost {

namespace fs = std::filesystem;

std::string cannot_write(const fs::path& file, int err) {
    return "cannot write " + sys::path_to_utf8(file) + ": " + std::strerror(err != 0 ? err : EIO);
}

bool replace_file(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string* error) {
    std::string reason;
    if (sys::replace_file(file, write, &reason)) return true;
    if (error) *error = "cannot write " + sys::path_to_utf8(file) + ": " + reason;
    return false;
}

bool replace_file(const fs::path& file, std::string_view bytes, std::string* error) {
    return replace_file(
        file, [&](std::FILE* f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); }, error);
}

}  // namespace qvhost
