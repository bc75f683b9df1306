// Lisp text: read and evaluated with a step budget (loops run until the budget ends them), the
// value printed and turned into result buffers and back.
#include <memory>

#include "fuzz_support.h"
#include "lisp/lisp.h"

namespace {
struct QuietHost : qvlisp::LispHost {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;  // long texts add nothing the reader has not seen
    static QuietHost host;
    qvlisp::Interpreter lisp(host);
    lisp.set_step_budget(100000);
    std::wstring text = qvhost::from_utf8(std::string(qvfuzz::as_text(data, size)));
    qvlisp::Interpreter::Result r = lisp.eval_text(text);
    if (!r.ok) return 0;
    lisp.to_string(r.value, false);
    lisp.to_string(r.value, true);
    for (bool points : {true, false}) {
        sds_resbuf* rb = qvlisp::to_resbuf(r.value, points);
        qvlisp::from_resbuf(rb);
        sds_relrb(rb);
    }
    return 0;
}
