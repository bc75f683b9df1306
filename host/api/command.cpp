// sds_command and sds_cmd: a program's answers handed to the host command engine.
#include <cstdarg>

#include "commands/engine.h"
#include "session/resbuf.h"
#include "session/selection.h"
#include "session/session.h"
#include "sds/sds.h"

using namespace qvhost;

// ------------------------------------------------------------- exported calls

namespace {

// Converts a result-buffer chain into command-engine tokens, one per buffer, appending them to
// out. It returns false at the first buffer whose type has no token, and out keeps the tokens made
// before that buffer.
bool tokens_from_list(const sds_resbuf* rb, std::vector<Token>& out) {
    for (; rb; rb = rb->rbnext) {
        Token t;
        switch (rb->restype) {
        case RTSTR:
        case RTDXF0:
            // A null string becomes empty text. A lone backslash becomes a Pause token; any other
            // string keeps the Token's default kind.
            t.text = rb->resval.rstring ? rb->resval.rstring : L"";
            if (t.text == L"\\") t.kind = Token::Pause;
            break;
        // RTANG and RTORINT values are read from rreal just like RTREAL, so all three become Real
        // tokens.
        case RTREAL:
        case RTANG:
        case RTORINT:
            t.kind = Token::Real;
            t.number = rb->resval.rreal;
            t.text = rb_to_text(rb);
            break;
        case RTSHORT:
            t.kind = Token::Integer;
            t.number = rb->resval.rint;
            t.text = rb_to_text(rb);
            break;
        case RTLONG:
            t.kind = Token::Integer;
            t.number = rb->resval.rlong;
            t.text = rb_to_text(rb);
            break;
        case RTPOINT:
        case RT3DPOINT:
            t.kind = Token::Point;
            // Only RT3DPOINT reads the third coordinate; a 2D point gets z 0.
            t.point = qvdb::Point3{rb->resval.rpoint[0], rb->resval.rpoint[1],
                                   rb->restype == RT3DPOINT ? rb->resval.rpoint[2] : 0.0};
            t.text = rb_to_text(rb);
            break;
        case RTENAME:
            t.kind = Token::Entity;
            t.entity = ename_handle(rb->resval.rlname);
            t.text = rb_to_text(rb);
            break;
        case RTPICKS: {
            t.kind = Token::Selection;
            // The pick-set name is copied into an sds_name for the lookup. If no set is found, the
            // token has no members but still carries its text.
            sds_name ss = {rb->resval.rlname[0], rb->resval.rlname[1]};
            if (auto* members = selection_set(ss)) t.members = members->list();
            t.text = rb_to_text(rb);
            break;
        }
        // Nothing is set for RTNIL and RTNONE, so the pushed token keeps its default fields and
        // stands for Enter.
        case RTNIL:
        case RTNONE:
            break;  // Enter
        default:
            return false;
        }
        out.push_back(std::move(t));
    }
    return true;
}

int run_command_list(const sds_resbuf* args) {
    std::vector<Token> tokens;
    std::vector<std::wstring> texts;
    // Every argument's text is logged before conversion, so a list that is then rejected is still
    // recorded.
    for (const sds_resbuf* rb = args; rb; rb = rb->rbnext) texts.push_back(rb_to_text(rb));
    emit("hostcmd", {Field("args", texts)});
    // If any buffer is unconvertible, an error is printed and RTERROR is returned without feeding
    // a single token to the engine.
    if (!tokens_from_list(args, tokens)) {
        print_text(L"\nInvalid argument given to a host command.\n");
        return RTERROR;
    }
    return feed_tokens(std::move(tokens));
}

}  // namespace

QV_EXPORT int sds_command(int type, ...) {
    va_list args;
    va_start(args, type);
    std::wstring error;
    sds_resbuf* list = build_list(type, args, &error);
    va_end(args);
    // A null list with no error message is not an error; it still goes through run_command_list as
    // an empty chain.
    if (!list && !error.empty()) {
        print_text(L"\nsds_command: " + error + L"\n");
        return RTERROR;
    }
    int r = run_command_list(list);
    // The list built here is freed after the run, because run_command_list only reads the chain.
    free_list(list);
    return r;
}

// The caller's list is passed straight through, and the caller keeps ownership of it.
QV_EXPORT int sds_cmd(const sds_resbuf* args) { return run_command_list(args); }
