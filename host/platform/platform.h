// The few places where the host meets its operating system: paths from and to UTF-8 and wide
// text, opening files and replacing them whole, reading a file whole, loading the plug-in library,
// starting a program, the login name, local time, the stack of the running thread. Linux and
// Windows each have their own half in platform.cpp; nothing else in the host calls either system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvhost::sys {

namespace fs = std::filesystem;

// Paths from and to UTF-8 and wide text, whatever the system's own encoding of names.
fs::path path_from_utf8(const std::string& text);
std::string path_to_utf8(const fs::path& path);
fs::path path_from_wide(const std::wstring& text);
std::wstring path_to_wide(const fs::path& path);

// fopen by path (the mode as for fopen; callers say "b" where bytes matter).
std::FILE* open_file(const fs::path& path, const char* mode);

// Writes a file whole or not at all: `write` puts the content on a stream opened on a temporary
// file created exclusively beside the target under a unique name (never a file someone already
// has there); the file is flushed to disk and moved over the target. A failure leaves the old
// file, or none, and no temporary file. The new file keeps the permissions of the one it
// replaces. A target that exists but is not a regular file (a device, a pipe) is written
// directly. `write` answers false when it could not put everything on the stream.
// False on failure, with *reason the system's account of it ("Permission denied", ...).
bool replace_file(const fs::path& file, const std::function<bool(std::FILE*)>& write, std::string* reason);

// A whole file's bytes in memory (mapped where the system can), for as long as the view lives.
class FileView {
public:
    FileView() = default;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();
    // false with *error ("not a file", "the file is empty", the system's reason)
    bool open(const fs::path& path, std::string* error);
    std::string_view text() const { return {data_, size_}; }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    void* handle_ = nullptr;
};

// The plug-in library: loaded, a function looked up, unloaded.
void* load_library(const fs::path& path, std::string* error);
void* library_function(void* library, const char* name);
void unload_library(void* library);

// A program file that can be started (executable bit on Linux, .exe on Windows).
bool is_program(const fs::path& path);
// Starts a program without waiting for it; the environment variable QV_DRIVE_C tells it where
// drive C: is.
void start_program(const fs::path& program, const std::string& argument_utf8, const fs::path& drive_c);

// An environment variable as UTF-8 (nullopt when unset), and setting or clearing one.
std::optional<std::string> environment_utf8(const char* name);
void set_environment_utf8(const char* name, const std::optional<std::string>& value);

// Lines of the terminal that standard input and output both are; 0 when they are not one.
int terminal_rows();
// The file or folder may be written by this process.
bool can_write(const fs::path& path);

int process_id();
std::string login_name_utf8();  // empty when unknown
std::tm local_time(std::time_t t);
// The lowest address the running thread's stack may reach, 0 when unknown.
std::uintptr_t stack_low_end();
// The running program's own file; empty when unknown.
fs::path program_file();
// The program's arguments as UTF-8 (Windows hands main() text in the system's code page).
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace qvhost::sys
