// What the fuzz targets share: a scratch folder standing for drive C: and writing an input there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "session/session.h"

namespace qvfuzz {

// A folder of this process, mapped as drive C:, made on first use.
inline const std::filesystem::path& scratch_drive() {
    static std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvfuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::filesystem::path p(pattern);
        qvhost::set_drive(L'C', p);
        return p;
    }();
    return folder;
}

// Writes the bytes as a file of the scratch drive; `name` is relative to it.
inline void put_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(scratch_drive() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) std::abort();
}

// Stops the run with a message: a property that must hold did not.
[[noreturn]] inline void broken(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace qvfuzz
