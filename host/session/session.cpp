/*
 * Keeps one process-wide session behind free functions: the front end, lines pushed back for
 * rereading, a JSON-lines transcript, the current drawing, the drive map and the resource ledger
 * counts. Input requests all go through take_line, which serves pushed-back lines before asking
 * the front end. While a cancel sweep is armed, take_line numbers every request, answers the
 * chosen one with "<esc>" and ends the process if the command keeps asking with no answer.
 * Transcript writes and closing share one mutex, and the first write failure is kept until
 * close_transcript reports it.
 */
#include "session/session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

#include "db/drawing.h"
#include "session/front_end.h"
#include "session/drive_map.h"
#include "session/text_file.h"

namespace qvhost {
namespace {

// All session state; it is built once and lives until the process exits.
struct Session {
    std::unique_ptr<FrontEnd> front;
    bool echo = false;
    std::deque<std::wstring> unread;
    std::ofstream transcript;
    std::filesystem::path transcript_path;
    int transcript_error = 0;  // errno of the first failed write, 0 while all went well
    std::unique_ptr<qvdb::Drawing> drawing;
    DriveMap drives;
    // Indexed by int(Resource) in the ledger functions, so Resource values must lie in 0..2.
    long held[3] = {0, 0, 0};
    std::mutex transcript_lock;
    // the cancel sweep
    bool armed = false;
    // True only when the latest request was answered with Esc by the sweep.
    bool esc_given = false;
    // 1-based request number counted since arm_cancel, e.g. 3 answers the third request with
    // "<esc>".
    long cancel_at = 0;
    // Requests in a row that got no line; any answer or Esc resets it.
    long unanswered_in_row = 0;
    SweepCount count;
    std::wstring sweep_command;
};

Session& session() {
    static Session s;
    return s;
}

// Turns one field into JSON value text; %.17g round-trips a double, e.g. 0.1 prints as
// 0.10000000000000001, and Raw text goes in unchanged.
std::string encode_field(const Field& f) {
    switch (f.kind) {
    case Field::Str: return json_quote(f.str);
    case Field::Num: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", f.num);
        return buf;
    }
    case Field::Int: return std::to_string(f.integer);
    case Field::Bool: return f.integer ? "true" : "false";
    case Field::StrList: {
        std::string out = "[";
        for (size_t i = 0; i < f.list.size(); ++i) {
            if (i) out += ",";
            out += json_quote(f.list[i]);
        }
        return out + "]";
    }
    case Field::Raw: return f.raw;
    }
    // Reached only when kind matches none of the cases above.
    return "null";
}

// Writes one JSON object per line, e.g. {"event":"print","text":"hi"}; the event name is copied
// without escaping.
template <class Fields>
void write_event(const char* event, const Fields& fields) {
    Session& s = session();
    std::lock_guard<std::mutex> guard(s.transcript_lock);
    if (!s.transcript.is_open()) return;
    std::string line = "{\"event\":\"";
    line += event;
    line += "\"";
    for (const Field& f : fields) {
        line += ",\"" + f.key + "\":" + encode_field(f);
    }
    line += "}\n";
    // After a failed write every later line is dropped, so the file ends where the failure
    // happened.
    if (s.transcript_error != 0) return;  // the file is already incomplete
    // Cleared so that a stale errno is not blamed for this write; EIO stands in when the stream
    // fails without setting errno.
    errno = 0;
    s.transcript << line;
    s.transcript.flush();
    if (!s.transcript) s.transcript_error = errno != 0 ? errno : EIO;
}

}  // namespace

std::string to_utf8(const std::wstring& text) { return encode_utf8(text); }

std::wstring from_utf8(const std::string& text) { return decode_utf8(text); }

std::string json_quote(const std::wstring& text) {
    // Runs of plain characters go through the one UTF-8 encoder (which turns lone surrogates and
    // values beyond U+10FFFF into U+FFFD), so the transcript is always valid UTF-8.
    std::string out = "\"";
    std::wstring plain;
    auto flush = [&] {
        out += encode_utf8(plain);
        plain.clear();
    };
    for (wchar_t wc : text) {
        char32_t c = char32_t(wc);
        const char* escape = nullptr;
        switch (c) {
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        default: break;
        }
        if (escape) {
            flush();
            out += escape;
        } else if (c < 0x20) {
            flush();
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out += buf;
        } else {
            plain += wc;
        }
    }
    flush();
    return out + "\"";
}

// ------------------------------------------------------------------ input

namespace {
// Lines pushed back by unread_input_line come first; nullopt when the front end has nothing to
// give.
std::optional<std::wstring> read_next_line(Session& s, const Request& request) {
    if (!s.unread.empty()) {
        std::wstring line = std::move(s.unread.front());
        s.unread.pop_front();
        return line;
    }
    return front_end().read_line(request);
}

// One request for input: counted and perhaps answered with Esc by the cancel sweep.
std::optional<std::wstring> take_line(const Request& request, bool needed) {
    Session& s = session();
    // Cleared on every request, so sweep_esc_given describes only this one.
    s.esc_given = false;
    if (s.armed) {
        ++s.count.requests;
        // The Esc answer replaces reading, so no queued or front-end line is used up.
        if (s.count.requests == s.cancel_at) {
            s.count.cancelled = true;
            s.esc_given = true;
            s.unanswered_in_row = 0;
            return std::wstring(L"<esc>");
        }
    }
    std::optional<std::wstring> line = read_next_line(s, request);
    if (s.armed) {
        if (line) {
            s.unanswered_in_row = 0;
        } else {
            // Optional requests do not add to the unanswered count, but they still count toward
            // the in-row limit.
            if (needed) ++s.count.unanswered;
            // Past kSweepUnansweredLimit missing answers in a row, the hang is logged and the
            // transcript closed before _Exit, which runs no destructors.
            if (++s.unanswered_in_row > kSweepUnansweredLimit) {
                emit("sweep-hang", {Field("command", s.sweep_command), Field("run", s.cancel_at),
                                    Field("requests", s.count.requests)});
                std::cerr << "qvhost: " << to_utf8(s.sweep_command) << " keeps asking after Esc (run "
                          << s.cancel_at << ", request " << s.count.requests << ")\n";
                close_transcript();
                // The command cannot be unwound from here: it would ask forever.
                std::_Exit(3);
            }
        }
    }
    return line;
}

}  // namespace

std::optional<std::wstring> next_input_line(const std::wstring& prompt) {
    return take_line(Request(Asking::Text, prompt), true);
}
std::optional<std::wstring> next_input_line(const Request& request) { return take_line(request, true); }
std::optional<std::wstring> next_optional_line(const Request& request) { return take_line(request, false); }

// Resets the counts so each armed run numbers its requests from 1.
void arm_cancel(long cancel_at, const std::wstring& command) {
    Session& s = session();
    s.armed = true;
    s.cancel_at = cancel_at;
    s.unanswered_in_row = 0;
    s.count = SweepCount{};
    s.sweep_command = command;
}

bool sweep_esc_given() { return session().esc_given; }

// Stops counting and hands back this run's totals; esc_given keeps its last value.
SweepCount disarm_cancel() {
    Session& s = session();
    s.armed = false;
    return s.count;
}

size_t unread_line_count() { return session().unread.size(); }

// Oldest first: the front of the queue is the line that would have been read next.
std::vector<std::wstring> take_unread_lines() {
    Session& s = session();
    std::vector<std::wstring> lines(s.unread.begin(), s.unread.end());
    s.unread.clear();
    return lines;
}

// The line becomes the very next one read, ahead of older pushed-back lines.
void unread_input_line(std::wstring line) { session().unread.push_front(std::move(line)); }

// ---------------------------------------------------------------- front end

namespace {
// Before a front end is set: no lines to give, nothing shown, every box at its default.
class SilentFrontEnd : public FrontEnd {
public:
    std::optional<std::wstring> read_line(const Request&) override { return std::nullopt; }
    void show_text(const std::wstring&) override {}
    void show_prompt(const std::wstring&) override {}
    // Expects default_button to index buttons.
    std::wstring message_box(const MessageBoxRequest& box) override { return box.buttons[box.default_button]; }
    std::optional<std::wstring> file_dialog(const FileRequest&) override { return std::nullopt; }
    void show_dialog(const std::function<std::wstring()>&) override {}
    void launch(const std::wstring&, const std::wstring&) override {}
};
}  // namespace

FrontEnd& front_end() {
    Session& s = session();
    // With no front end set, a silent one is installed on first use.
    if (!s.front) s.front = std::make_unique<SilentFrontEnd>();
    return *s.front;
}

void set_front_end(std::unique_ptr<FrontEnd> front) {
    Session& s = session();
    s.front = std::move(front);
    // Lines pushed back for the old front end are not given to the new one.
    s.unread.clear();
}

bool echo_on() { return session().echo; }
void set_echo(bool on) { session().echo = on; }

// --------------------------------------------------------------- transcript

bool open_transcript(const std::filesystem::path& file) {
    Session& s = session();
    if (s.transcript.is_open()) s.transcript.close();
    // Clears fail bits left by a previous stream before reopening.
    s.transcript.clear();
    s.transcript_error = 0;
    s.transcript_path = file;
    // Binary keeps each "\n" as one byte; trunc starts the file empty.
    s.transcript.open(file, std::ios::binary | std::ios::trunc);
    return s.transcript.is_open();
}

// True when nothing is open or all writes and the close succeeded; otherwise *error names the file
// and the first failure, and the kept error is reset for the next transcript.
bool close_transcript(std::string* error) {
    Session& s = session();
    std::lock_guard<std::mutex> guard(s.transcript_lock);
    if (!s.transcript.is_open()) return true;
    errno = 0;
    s.transcript.close();
    // A close failure counts only when no write had already failed.
    if (s.transcript.fail() && s.transcript_error == 0) s.transcript_error = errno != 0 ? errno : EIO;
    int err = s.transcript_error;
    s.transcript_error = 0;
    if (err != 0 && error)
        *error = "cannot write the transcript " + s.transcript_path.string() + ": " + std::strerror(err);
    return err == 0;
}

void emit(const char* event, std::initializer_list<Field> fields) { write_event(event, fields); }
void emit(const char* event, const std::vector<Field>& fields) { write_event(event, fields); }

void print_text(const std::wstring& text) {
    front_end().show_text(text);
    emit("print", {Field("text", text)});
}

void prompt_text(const std::wstring& text) {
    front_end().show_prompt(text);
    emit("prompt", {Field("text", text)});
}

// ---------------------------------------------------------------- the drawing

qvdb::Drawing& drawing() {
    Session& s = session();
    // With no drawing yet, an empty one is created.
    if (!s.drawing) s.drawing = std::make_unique<qvdb::Drawing>();
    return *s.drawing;
}

// The previous drawing is destroyed here.
void replace_drawing(std::unique_ptr<qvdb::Drawing> next) { session().drawing = std::move(next); }

// Returns the previous drawing to the caller, who now owns it.
std::unique_ptr<qvdb::Drawing> exchange_drawing(std::unique_ptr<qvdb::Drawing> next) {
    std::swap(session().drawing, next);
    return next;
}

namespace {
qvdb::Drawing* g_kept_drawing = nullptr;  // still reachable: not a leak to a leak checker
}  // namespace

// Gives up ownership without destroying the drawing; the session drawing becomes null, so the next
// drawing() call creates a fresh empty one.
void keep_drawing_until_exit() { g_kept_drawing = session().drawing.release(); }

// ------------------------------------------------------------------- files

std::optional<std::filesystem::path> resolve_path(const std::wstring& windows_path, bool for_writing) {
    return session().drives.resolve(windows_path, for_writing);
}

void set_drive(wchar_t letter, const std::filesystem::path& folder) { session().drives.set(letter, folder); }

std::filesystem::path drive_folder(wchar_t letter) {
    // Resolves the drive root "X:/"; an empty path means the letter does not resolve.
    auto p = session().drives.resolve(std::wstring(1, letter) + L":/", false);
    return p ? *p : std::filesystem::path();
}

const DriveMap& drive_map() { return session().drives; }

// ------------------------------------------------------------ resource ledger

void ledger_acquire(Resource kind, long count) { session().held[int(kind)] += count; }
// Plain running totals, so a release with no matching acquire drives the count below zero.
void ledger_release(Resource kind, long count) { session().held[int(kind)] -= count; }
long ledger_held(Resource kind) { return session().held[int(kind)]; }

}  // namespace qvhost
