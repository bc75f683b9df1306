// Loading the plug-in, its registered names, invoking them, and the host's Lisp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lisp/lisp.h"

namespace qvhost {

// Loads the plug-in library and sends it the load message. False with *error on failure.
bool load_plugin(const std::filesystem::path& library, std::string* error);
// Sends the unload message and closes the library.
void unload_plugin();
// Sends any message to the entry point; returns its answer (-1 when no plug-in is loaded).
int send_plugin_message(unsigned message);

// A registered name (case-insensitive, as given to sds_defun) and its code.
struct Registered {
    std::wstring name;
    int code;
};
const std::vector<Registered>& registered_names();
std::optional<int> registered_code(const std::wstring& name);

// Runs a registered name with arguments (as from Lisp); false when no such name. The plug-in's
// Lisp result goes to *result. A command that ends holding host resources is reported as a leak.
bool invoke_registered(const std::wstring& name, const std::vector<qvlisp::ValuePtr>& args, qvlisp::ValuePtr* result);

// Runs a function code directly, as the host does when a name is invoked (also codes with no
// name, which a registered name never reaches). The plug-in's Lisp result goes to *result.
void invoke_code(int code, const std::vector<qvlisp::ValuePtr>& args, qvlisp::ValuePtr* result,
                 const std::wstring& label);

// The host's Lisp interpreter (one per session).
qvlisp::Interpreter& lisp();
// Evaluates Lisp typed at the command line or sent by the plug-in; prints errors.
qvlisp::Interpreter::Result eval_lisp(const std::wstring& text);
}  // namespace qvhost
