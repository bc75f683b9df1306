/*
 * Runs registered host commands one at a time on a thread of their own and feeds them answers from
 * the caller's thread. feed_tokens treats a token as a command name while nothing is open and
 * starts that command through start_command; every later token is passed on by give. The two
 * threads share the single OpenCommand in g_open, its mutex, condition variable and state. The
 * caller sleeps while the state is Running, and the command thread sleeps inside
 * CommandContext::next while it is Waiting. Each typed helper in CommandContext loops on next()
 * and checks the answer, and cancel_open_command wakes the command with the cancelled flag set so
 * that next() returns nullopt.
 */
#include "commands/engine.h"

#include <utility>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "session/host_state.h"
#include "session/input.h"
#include "session/resbuf.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/number_format.h"
#include "sds/sds.h"

namespace qvhost {
namespace {

// The map is built on the first call, so a registration made while other statics are still being
// initialised still finds a table.
std::map<std::wstring, HostCommand>& command_table() {
    static std::map<std::wstring, HostCommand> table;
    return table;
}

// Strips the prefixes a program or user may put before a command name: "_" (English name),
// "." (built-in, not a redefinition) and "-" (command-line form).
std::wstring bare_command_name(const std::wstring& typed) {
    // Spaces are skipped along with the prefixes, in any mix and order: "_.-line" skips three
    // characters and gives "LINE".
    size_t i = 0;
    while (i < typed.size() && (typed[i] == L'_' || typed[i] == L'.' || typed[i] == L'-' || typed[i] == L' ')) ++i;
    return to_upper(typed.substr(i));
}

// The one command that may be open. Its thread and the caller take turns.
struct OpenCommand {
    std::thread thread;
    std::mutex lock;
    std::condition_variable turn;
    // Running means the command thread is working. Waiting means it is parked in next() for an
    // answer. Done means its handler has returned. The caller goes on only when the state is not
    // Running.
    enum State { Running, Waiting, Done } state = Running;
    // Set by give, then moved out and reset by next(), so a token is consumed only once.
    std::optional<Token> offered;
    // Once true, next() returns nullopt both before and after it waits, so the handler sees every
    // later request as a cancel.
    bool cancelled = false;
    // Read only after the state is Done. It combines the handler's result with the cancelled flag.
    bool succeeded = true;
    // The last prompt passed to next(). A Pause token shows it, and open_command_prompt reports
    // it.
    std::wstring prompt;
    CommandContext context;
};

// Holds at most one command. finish_if_done is the only place that clears it after a command ends.
std::unique_ptr<OpenCommand> g_open;
// Null on every thread except the command's own, which is how require_caller_thread and echo_text
// tell the two apart.
thread_local OpenCommand* t_current = nullptr;  // set on the command's own thread

// A host command's thread may not start or cancel a host command: the thread that would have to
// answer it is the one waiting for this command, so both would wait for ever. A handler that
// needs another command's work calls that work directly. Checked in every build.
void require_caller_thread(const char* what) {
    if (!t_current) return;
    std::fprintf(stderr, "qvhost: %s called on the thread of the host command %s\n", what,
                 to_utf8(t_current->context.command_name).c_str());
    std::abort();
}

// The predicate form guards against spurious wakeups. The wait returns once the command is Waiting
// or Done.
void wait_for_turn(OpenCommand& cmd, std::unique_lock<std::mutex>& guard) {
    cmd.turn.wait(guard, [&] { return cmd.state != OpenCommand::Running; });
}

// The join must come before the reset, because destroying a std::thread that is still joinable
// calls std::terminate.
void finish_if_done() {
    if (g_open && g_open->state == OpenCommand::Done) {
        g_open->thread.join();
        g_open.reset();
        set_host_command_open(false);
    }
}

// The command's mutex is taken before the thread starts. The new thread cannot reach next() or its
// end and notify before the caller is inside wait_for_turn, so no wakeup is lost.
bool start_command(const std::wstring& name, const HostCommand& fn, bool by_user) {
    g_open = std::make_unique<OpenCommand>();
    set_host_command_open(true);
    OpenCommand* cmd = g_open.get();
    cmd->context.command_name = name;
    cmd->context.started_by_user = by_user;
    {
        std::unique_lock<std::mutex> guard(cmd->lock);
        // The raw pointer stays valid for the whole run of the thread, because g_open is reset
        // only after the thread has been joined.
        cmd->thread = std::thread([cmd, fn] {
            t_current = cmd;
            bool ok = fn(cmd->context);
            std::lock_guard<std::mutex> g(cmd->lock);
            // A cancelled command counts as failed even when its handler returned true.
            cmd->succeeded = ok && !cmd->cancelled;
            cmd->state = OpenCommand::Done;
            cmd->turn.notify_all();
        });
        wait_for_turn(*cmd, guard);
    }
    // A command that is still Waiting counts as success. A program may therefore leave a command
    // open after its last answer and still get RTNORM.
    bool ok = g_open->state != OpenCommand::Done || g_open->succeeded;
    finish_if_done();
    return ok;
}

// Gives one answer to the open command; false when the command ended in failure.
bool give(Token token) {
    // Requires an open command. feed_tokens calls this only when g_open is set.
    OpenCommand* cmd = g_open.get();
    {
        std::unique_lock<std::mutex> guard(cmd->lock);
        cmd->offered = std::move(token);
        // Setting the state to Running is what releases the command thread's wait in next(). This
        // thread then waits until the command asks again or finishes.
        cmd->state = OpenCommand::Running;
        cmd->turn.notify_all();
        wait_for_turn(*cmd, guard);
    }
    bool ok = g_open->state != OpenCommand::Done || g_open->succeeded;
    finish_if_done();
    return ok;
}

// The token is marked as typed by the user, so a wrong answer is asked again instead of ending the
// command.
Token token_from_line(const std::wstring& line) { return Token::text_of(line, true); }

// Only underscores are removed, unlike in bare_command_name. Keyword and selection words are
// compared after this.
std::wstring strip_underscore(const std::wstring& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == L'_') ++i;
    return s.substr(i);
}

}  // namespace

// ------------------------------------------------------------ registration

void register_host_command(const std::wstring& name, HostCommand fn) { command_table()[to_upper(name)] = std::move(fn); }

// std::map iterates in key order, and keys are stored in capitals, so the names come out sorted.
std::vector<std::wstring> host_command_names() {
    std::vector<std::wstring> names;
    for (const auto& [name, fn] : command_table()) names.push_back(name);
    return names;
}

// Prefixes are stripped first, so "_.line" and "-LINE" both match the entry "LINE".
bool is_host_command(const std::wstring& typed) {
    return command_table().count(bare_command_name(typed)) != 0;
}


// Empty when no command is open.
std::wstring open_command_prompt() { return g_open ? g_open->prompt : L""; }

// ------------------------------------------------------------------ feeding

int feed_tokens(std::vector<Token> tokens) {
    // Aborts the process if a handler calls this from its own thread, because that would deadlock.
    require_caller_thread("feed_tokens");
    for (Token& token : tokens) {
        // While no command is open, each token must be a command name. When a command finishes
        // within a run of tokens, the next token starts another one.
        if (!g_open) {
            if (token.kind == Token::Text && token.text.empty()) continue;  // a stray Enter repeats nothing
            std::wstring name = bare_command_name(token.text);
            auto it = command_table().find(name);
            // A non-text token given where a command name is expected is reported as an unknown
            // command too. The remaining tokens are dropped.
            if (token.kind != Token::Text || it == command_table().end()) {
                print_text(L"\nUnknown command \"" + token.text + L"\".\n");
                return RTERROR;
            }
            if (!start_command(name, it->second, token.from_user)) return RTERROR;
            continue;
        }
        // A Pause hands this answer to the user at the command's current prompt. If reading the
        // answer fails, the open command is cancelled and RTCAN is returned.
        if (token.kind == Token::Pause) {
            prompt_text(g_open->prompt);
            std::optional<std::wstring> line = read_answer(g_open->prompt);
            if (!line) {
                cancel_open_command();
                return RTCAN;
            }
            record_input(L"text", *line);
            token = token_from_line(*line);
        }
        // If the command ended in failure, the remaining tokens are dropped.
        if (!give(std::move(token))) return RTERROR;
    }
    return RTNORM;
}

// Only output of a command started by a program can be silenced, and only when CMDECHO holds the
// integer 0. A missing or non-integer value prints, and so does a call from outside a command
// thread.
void echo_text(const std::wstring& text) {
    OpenCommand* cmd = t_current;
    if (cmd && !cmd->context.started_by_user) {
        auto v = drawing().var(L"CMDECHO");
        if (v) {
            const int64_t* on = std::get_if<int64_t>(&v->value);
            if (on && *on == 0) return;
        }
    }
    print_text(text);
}

// The first round wakes the command with cancelled set. The loop keeps resuming it until its
// handler has returned, so the command is joined and removed before this returns.
void cancel_open_command(bool announce) {
    require_caller_thread("cancel_open_command");
    if (!g_open) return;
    OpenCommand* cmd = g_open.get();
    {
        std::unique_lock<std::mutex> guard(cmd->lock);
        cmd->cancelled = true;
        cmd->state = OpenCommand::Running;
        cmd->turn.notify_all();
        wait_for_turn(*cmd, guard);
    }
    // A command must end once cancelled; keep cancelling if it asks again.
    while (g_open && g_open->state != OpenCommand::Done) {
        std::unique_lock<std::mutex> guard(cmd->lock);
        cmd->state = OpenCommand::Running;
        cmd->turn.notify_all();
        wait_for_turn(*cmd, guard);
    }
    finish_if_done();
    if (announce) print_text(L"\n*Cancel*\n");
}

// ------------------------------------------------------------ the context

std::optional<Token> CommandContext::next(const std::wstring& prompt) {
    if (pushed_) {
        std::optional<Token> t = std::move(pushed_);
        pushed_.reset();
        return t;
    }
    OpenCommand* cmd = t_current;
    // Called outside a command thread, there is nobody to answer.
    if (!cmd) return std::nullopt;
    std::unique_lock<std::mutex> guard(cmd->lock);
    // Checked before parking, so a handler that asks again after a cancel gets nullopt without
    // waiting.
    if (cmd->cancelled) return std::nullopt;
    cmd->prompt = prompt;
    // Setting Waiting wakes the caller parked in give or start_command. This thread then sleeps
    // until give or a cancel sets Running.
    cmd->state = OpenCommand::Waiting;
    cmd->turn.notify_all();
    cmd->turn.wait(guard, [&] { return cmd->state == OpenCommand::Running; });
    // A cancel also sets Running, so the flag must be checked again after waking.
    if (cmd->cancelled) return std::nullopt;
    std::optional<Token> t = std::move(cmd->offered);
    cmd->offered.reset();
    return t;
}

// An empty message prints nothing. Returning false lets a handler write return ctx.fail(...).
bool CommandContext::fail(const std::wstring& message) {
    if (!message.empty()) print_text(message);
    return false;
}

namespace {
// A wrong answer: the user is asked again, a program's command fails.
bool retry_after_invalid(const Token& t, CommandContext& ctx, const std::wstring& message) {
    // The message is printed in both cases. Returning true makes the caller loop and prompt again,
    // which happens only for answers the user typed. A program's wrong answer ends the command.
    print_text(message);
    return t.from_user;
}
}  // namespace

// Text is parsed relative to the last point. Both a given point and a parsed point become the new
// last point.
std::optional<qvdb::Point3> CommandContext::point(const std::wstring& prompt, bool allow_enter, bool* entered) {
    if (entered) *entered = false;
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        if (t->kind == Token::Point) {
            set_last_point(t->point);
            return t->point;
        }
        if (t->kind == Token::Text) {
            if (t->text.empty() && allow_enter) {
                if (entered) *entered = true;
                // Enter returns the origin. Callers must check *entered to tell Enter from a real
                // answer of 0,0,0.
                return qvdb::Point3{};
            }
            if (auto p = point_answer(t->text, last_point())) {
                set_last_point(*p);
                return p;
            }
        }
        if (!retry_after_invalid(*t, *this, L"\nInvalid point.\n")) return std::nullopt;
    }
}

std::optional<double> CommandContext::real(const std::wstring& prompt) {
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        // Integer answers are accepted as reals. Text is parsed as a number before it counts as
        // invalid.
        if (t->kind == Token::Real || t->kind == Token::Integer) return t->number;
        if (t->kind == Token::Text)
            if (auto v = parse_real(t->text)) return v;
        if (!retry_after_invalid(*t, *this, L"\nRequires a number.\n")) return std::nullopt;
    }
}

// No check is made: any kind of token yields its text form, and Enter yields "".
std::optional<std::wstring> CommandContext::text(const std::wstring& prompt) {
    std::optional<Token> t = next(prompt);
    if (!t) return std::nullopt;
    return t->text;
}

// When allow_enter is false, an empty answer falls through to the invalid-keyword path.
std::optional<std::wstring> CommandContext::keyword(const std::wstring& prompt, const std::wstring& keywords,
                                                    bool allow_enter) {
    std::vector<Keyword> kws = parse_keywords(keywords);
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        if (t->kind == Token::Text) {
            if (t->text.empty() && allow_enter) return std::wstring();
            // A leading "_" is removed before matching, so "_Yes" matches the same keyword as
            // "Yes".
            if (auto k = match_keyword(kws, strip_underscore(t->text))) return k;
        }
        if (!retry_after_invalid(*t, *this, L"\nInvalid option keyword.\n")) return std::nullopt;
    }
}

// Enter is accepted here whatever the caller wants, and *entered reports it.
std::optional<qvdb::Point3> CommandContext::point_or_keyword(const std::wstring& prompt, const std::wstring& keywords,
                                                             std::wstring* kw, bool* entered) {
    std::vector<Keyword> kws = parse_keywords(keywords);
    if (kw) kw->clear();
    if (entered) *entered = false;
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        if (t->kind == Token::Point) {
            set_last_point(t->point);
            return t->point;
        }
        if (t->kind == Token::Text) {
            if (t->text.empty()) {
                if (entered) *entered = true;
                return qvdb::Point3{};
            }
            // Point parsing is tried before keyword matching, so an answer that reads as a point
            // is taken as a point.
            if (auto p = point_answer(t->text, last_point())) {
                set_last_point(*p);
                return p;
            }
            if (auto k = match_keyword(kws, strip_underscore(t->text))) {
                if (kw) *kw = *k;
                // A keyword also returns the origin, so the caller must test *kw before using the
                // point.
                return qvdb::Point3{};
            }
        }
        if (!retry_after_invalid(*t, *this, L"\nInvalid point or option keyword.\n")) return std::nullopt;
    }
}

std::optional<qvdb::Handle> CommandContext::entity(const std::wstring& prompt) {
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        // A handle of 0 means nothing has been found yet, and it leads to the retry below.
        qvdb::Handle h = 0;
        if (t->kind == Token::Entity) h = t->entity;
        else if (t->kind == Token::Selection && !t->members.empty()) h = t->members.front();
        else if (t->kind == Token::Point) h = nearest_entity(t->point);
        else if (t->kind == Token::Text) {
            std::wstring word, rest;
            std::wstring up = to_upper(strip_underscore(t->text));
            // "LAST" and "L" name the drawing's last entity. Otherwise the text may be a pick line
            // or plain coordinates, which are matched to the nearest entity.
            if (up == L"LAST" || up == L"L") h = drawing().last();
            else if (special_line(t->text, word, rest) && word == L"pick") {
                if (rest == L"last") h = drawing().last();
                else if (auto p = parse_point(rest, last_point())) h = nearest_entity(*p);
            } else if (auto p = parse_point(t->text, last_point())) {
                h = nearest_entity(*p);
            }
        }
        // Erased or unknown handles are rejected like an empty pick.
        const qvdb::Entity* e = h ? std::as_const(drawing()).entity(h) : nullptr;
        if (e && !e->erased) return h;
        if (!retry_after_invalid(*t, *this, L"\nNothing selected.\n")) return std::nullopt;
    }
}

// Answers accumulate until an empty answer. Each token may add several entities. Handles that are
// missing or erased are skipped by add.
std::optional<std::vector<qvdb::Handle>> CommandContext::selection(const std::wstring& prompt) {
    std::vector<qvdb::Handle> chosen;
    HandleCollector collect(chosen);
    const qvdb::Drawing& dwg = drawing();
    auto add = [&](qvdb::Handle h) {
        const qvdb::Entity* e = dwg.entity(h);
        if (e && !e->erased) collect.add(h);
    };
    for (;;) {
        std::optional<Token> t = next(prompt);
        if (!t) return std::nullopt;
        switch (t->kind) {
        case Token::Entity: add(t->entity); continue;
        case Token::Selection:
            for (qvdb::Handle h : t->members) add(h);
            continue;
        case Token::Point:
            if (qvdb::Handle h = nearest_entity(t->point)) add(h);
            continue;
        default: break;
        }
        // Any token not handled by the switch above is judged by its text. An empty text ends the
        // request and returns what has been gathered, which may be nothing.
        if (t->text.empty()) return chosen;
        std::wstring up = to_upper(strip_underscore(t->text));
        std::wstring word, rest;
        if (up == L"ALL") {
            for (qvdb::Handle h : dwg.main_entities()) add(h);
        } else if (up == L"LAST" || up == L"L") {
            if (qvdb::Handle h = dwg.last()) add(h);
        } else if (up == L"P" || up == L"PREVIOUS") {
            sds_name none{0, 0};
            (void)none;
            std::vector<qvdb::Handle> prev;
            // the previous selection set of the host
            sds_name ss;
            // The previous set is read through the SDS selection calls. Each name is turned back
            // into a handle, and the set is freed afterwards.
            if (sds_ssget(L"P", nullptr, nullptr, nullptr, ss) == RTNORM) {
                long n = 0;
                sds_sslength(ss, &n);
                for (long i = 0; i < n; ++i) {
                    sds_name e;
                    sds_ssname(ss, i, e);
                    add(ename_handle(e));
                }
                sds_ssfree(ss);
            }
        } else if (up == L"W" || up == L"WINDOW" || up == L"C" || up == L"CROSSING") {
            // The corners are asked through point(), so cancelling at either corner prompt cancels
            // the whole selection.
            auto a = point(L"\nFirst corner: ");
            if (!a) return std::nullopt;
            auto b = point(L"\nOpposite corner: ");
            if (!b) return std::nullopt;
            // The first letter picks the mode: 'C' selects by crossing, 'W' by window.
            for (qvdb::Handle h : select_window(*a, *b, up[0] == L'C')) add(h);
        } else if (up == L"F" || up == L"FENCE") {
            std::vector<qvdb::Point3> fence;
            for (;;) {
                bool entered = false;
                // Enter ends the fence. A fence of fewer than two points selects nothing.
                auto p = point(fence.empty() ? L"\nFirst fence point: " : L"\nSpecify endpoint of line: ", true, &entered);
                if (!p) return std::nullopt;
                if (entered) break;
                fence.push_back(*p);
            }
            if (fence.size() >= 2)
                for (qvdb::Handle h : select_fence(fence)) add(h);
        } else if (special_line(t->text, word, rest) && (word == L"select" || word == L"pick")) {
            // a user's selection line, as at a selection prompt of the plug-in
            unread_input_line(t->text);
            std::vector<qvdb::Handle> got;
            int r = ask_selection(L"", true, got);
            if (r == RTCAN) return std::nullopt;
            for (qvdb::Handle h : got) add(h);
            // A pick line adds its entities and the prompt repeats. A select line ends the
            // request.
            if (word == L"select") return chosen;  // a selection line answers the whole request
        } else if (auto p = parse_point(t->text, last_point())) {
            if (qvdb::Handle h = nearest_entity(*p)) add(h);
        } else {
            if (!retry_after_invalid(*t, *this, L"\nInvalid selection.\n")) return std::nullopt;
        }
    }
}

}  // namespace qvhost
