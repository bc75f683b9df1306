// The session: the one input source, the transcript, the drawing and the resource ledger.
// Every part of the host reaches the outside world through here.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/front_end.h"

namespace qvdb { class Drawing; }

namespace qvhost {
class DriveMap;

// ------------------------------------------------------------------ input
// The next line the user gives for a request, through the front end (a line put back comes
// first). nullopt when the script is exhausted or the console closed: callers treat it as Esc.
std::optional<std::wstring> next_input_line(const Request& request);
std::optional<std::wstring> next_input_line(const std::wstring& prompt = L"");  // a text request
// The same for a request that needs no line (a message box takes its default button without
// one): an exhausted script is not counted against the command by the cancel sweep.
std::optional<std::wstring> next_optional_line(const Request& request);
// Puts a line back so the next call returns it (used when a request cannot take it).
void unread_input_line(std::wstring line);
// Lines put back and not read yet, and taking them out (first to be read first).
size_t unread_line_count();
std::vector<std::wstring> take_unread_lines();

// ----------------------------------------------------------- the cancel sweep
// While armed, every request for input (a prompt, a selection, a pick, a dialog act, a message
// box, a file dialog) is counted, and the `cancel_at`-th one is answered with "<esc>" instead of
// the next line. Requests that find the script exhausted are counted as unanswered; a command
// that goes on asking after kSweepUnansweredLimit of them in a row is stuck in a loop: the
// session reports it (`sweep-hang` event) and ends with status 3.
constexpr long kSweepUnansweredLimit = 200;
struct SweepCount {
    long requests = 0;    // requests made while armed
    bool cancelled = false;  // the cancel_at-th request came and was answered with Esc
    long unanswered = 0;  // requests that found no line left
};
void arm_cancel(long cancel_at, const std::wstring& command);
// True when the latest line given was the sweep's Esc: requests that read a literal "<esc>"
// line in their own way (a message box, a file dialog) take this one as a plain Esc.
bool sweep_esc_given();
SweepCount disarm_cancel();

// --------------------------------------------------------------- transcript
// One field of a transcript event. Values are JSON strings, numbers, booleans or string arrays.
struct Field {
    enum Kind { Str, Num, Int, Bool, StrList, Raw } kind;
    std::string key;
    std::wstring str;
    double num = 0;
    long long integer = 0;
    std::vector<std::wstring> list;
    std::string raw;  // already-encoded JSON

    Field(std::string k, std::wstring v) : kind(Str), key(std::move(k)), str(std::move(v)) {}
    Field(std::string k, const wchar_t* v) : kind(Str), key(std::move(k)), str(v ? v : L"") {}
    Field(std::string k, double v) : kind(Num), key(std::move(k)), num(v) {}
    Field(std::string k, int v) : kind(Int), key(std::move(k)), integer(v) {}
    Field(std::string k, long v) : kind(Int), key(std::move(k)), integer(v) {}
    Field(std::string k, long long v) : kind(Int), key(std::move(k)), integer(v) {}
    Field(std::string k, unsigned v) : kind(Int), key(std::move(k)), integer(v) {}
    Field(std::string k, bool v) : kind(Bool), key(std::move(k)), integer(v) {}
    Field(std::string k, std::vector<std::wstring> v) : kind(StrList), key(std::move(k)), list(std::move(v)) {}
    static Field raw_json(std::string k, std::string json) {
        Field f(std::move(k), 0);
        f.kind = Raw;
        f.raw = std::move(json);
        return f;
    }
};

// Writes one event line {"event": name, ...fields} to the transcript (if one is open).
void emit(const char* event, std::initializer_list<Field> fields);
void emit(const char* event, const std::vector<Field>& fields);

// Text the command line shows: written to the console and recorded as a `print` event.
void print_text(const std::wstring& text);
// A prompt: shown at the console and recorded as a `prompt` event.
void prompt_text(const std::wstring& text);

// UTF-8 <-> wide helpers used across the host.
std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);
std::string json_quote(const std::wstring& text);

// ---------------------------------------------------------------- the drawing
qvdb::Drawing& drawing();
// Replaces the current drawing (a drawing read from a file, or a new one).
void replace_drawing(std::unique_ptr<qvdb::Drawing> next);
// The same, giving back the drawing it replaces (null if there was none).
std::unique_ptr<qvdb::Drawing> exchange_drawing(std::unique_ptr<qvdb::Drawing> next);
// For the end of the program, once the drawing is written: the drawing is left to the operating
// system instead of being freed entity by entity (for a large drawing that takes as long as
// writing it). A later drawing() starts a new, empty one.
void keep_drawing_until_exit();

// ------------------------------------------------------------------- files
// Maps a Windows path ("C:/Quintavelo/Dlg/x.dcl", any case, / or \) to a local file.
// For reading the file must exist; for writing its folder must.
std::optional<std::filesystem::path> resolve_path(const std::wstring& windows_path, bool for_writing);
// The local folder that stands for a drive letter (empty when none).
std::filesystem::path drive_folder(wchar_t letter);
const DriveMap& drive_map();

// ------------------------------------------------------------ resource ledger
enum class Resource { ResultBuffer, SelectionSet, Dialog };
void ledger_acquire(Resource kind, long count = 1);
void ledger_release(Resource kind, long count = 1);
long ledger_held(Resource kind);

// ------------------------------------------------------------ session set-up
// Used by the qvhost program and by tests.
// The front end answers and shows (session/front_end.h; the script and console back-ends:
// frontend/script.h, frontend/console.h).
bool open_transcript(const std::filesystem::path& file);
// Closes the transcript. False when any event could not be written (a full disk, ...), with
// *error "cannot write the transcript PATH: the system's reason".
bool close_transcript(std::string* error = nullptr);
void set_drive(wchar_t letter, const std::filesystem::path& folder);
// Echo of prints and prompts on the terminal (on in the qvhost program, off in tests).
void set_echo(bool on);
bool echo_on();

}  // namespace qvhost
