// Driving a dialog: the loop behind dlg_start_dialog. It reads the user's acts from the one
// input source (a script or the console) and does what a dialog does for them:
//   <tile KEY=VALUE>  types into an edit box (action with "lost focus"), chooses list items
//                     (value = index, or indexes separated by spaces in a multiple list),
//                     sets a toggle, a slider, a radio button ("1") or a radio cluster (the
//                     chosen button's key); then runs the tile's action.
//   <click KEY>       presses a button or image button, flips a toggle, chooses a radio
//                     button, double-clicks a list's chosen item; then runs the action.
//   <esc>             presses the cancel tile (is_cancel), or closes with 0 when there is none.
//   an empty line     presses the default tile (is_default), as Enter does.
// Any other line is refused with a message and the dialog goes on. A script that runs out
// closes the dialog with status 0.
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <set>

#include "dcl/dcl_runtime.h"

namespace qvdcl {

namespace {

constexpr size_t kMaxNesting = 32;  // dialogs opened from actions of dialogs

void say(const std::wstring& text) {
    if (io().print) io().print(L"\n" + text);
}

void record(const wchar_t* kind, const std::wstring& value) {
    if (io().emit) io().emit("input", {qvhost::Field("kind", kind), qvhost::Field("value", value)});
}

std::wstring in_quotes(const std::wstring& key) { return L"\"" + key + L"\""; }

// What the host runs when the user acts on `t`: the tile's action, a radio cluster's action,
// the built-in closing of "accept" and cancel tiles, or the dialog's default action.
void fire(Tile& t, int reason, long x = 0, long y = 0) {
    // Every user act ends here. The host's callback contract is served by filling one packet and
    // calling the chosen function once. When no function is found, fire falls back to the built-in
    // closing of accept and cancel tiles.
    Dialog& d = *t.dialog;
    CLIENTFUNC f = t.action;
    Tile* target = &t;
    std::wstring value = tile_value(t);
    // A radio button with no action of its own hands the event to its cluster's action. The packet
    // then names the cluster as the tile and carries the button's key as the value. For example,
    // choosing button "b2" in cluster "mode" calls mode's action with value "b2".
    if (!f && t.kind == Kind::RadioButton) {
        Tile* c = t.cluster();
        if (c && is_radio_cluster(c->kind) && c->action) {
            f = c->action;
            target = c;
            value = t.key;
        }
    }
    // With no action at all, a tile keyed "accept" closes the dialog with OK, and a tile keyed
    // "cancel" or marked is_cancel closes it with cancel. Any other tile falls back to the
    // dialog's default action, which still receives this tile in the packet.
    if (!f) {
        if (t.key == L"accept") {
            d.done = true;
            d.status = SDS_DLGOK;
            return;
        }
        if (t.key == L"cancel" || t.attr_bool(L"is_cancel", false)) {
            d.done = true;
            d.status = SDS_DLGCANCEL;
            return;
        }
        f = d.default_action;
    }
    // Nothing to run: the act changes only the stored value, and the dialog stays open.
    if (!f) return;
    // The value is copied into a null-terminated buffer that lives only until f returns, so
    // packet.value is valid only during the call.
    std::vector<wchar_t> buffer(value.begin(), value.end());
    buffer.push_back(0);
    sds_callback_packet packet{};
    packet.dialog = &d;
    packet.tile = target;
    packet.value = buffer.data();
    packet.client_data = target->client_data;
    packet.reason = reason;
    packet.x = x;
    packet.y = y;
    f(&packet);
}

// The search is depth-first and pre-order, so the first flagged tile wins. The tile itself is
// tested before its children, and earlier children before later ones.
Tile* find_flagged(Tile* t, const wchar_t* flag) {
    if (!t) return nullptr;
    if (t->attr_bool(flag, false)) return t;
    for (auto& c : t->children) {
        if (Tile* f = find_flagged(c.get(), flag)) return f;
    }
    return nullptr;
}

// Only 1 to 9 decimal digits are accepted, with no sign, so the result always fits in a long and
// is never negative. For example, "12" gives 12, while "", "-1" and "1234567890" are refused.
bool parse_index(const std::wstring& text, long& out) {
    if (text.empty() || text.size() > 9) return false;
    for (wchar_t c : text) {
        if (!std::iswdigit(c)) return false;
    }
    out = std::wcstol(text.c_str(), nullptr, 10);
    return true;
}

// The text is split on the space character only, so tabs stay inside words. Runs of spaces yield
// no empty words: "  0  2 " gives {"0", "2"}.
std::vector<std::wstring> words(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == L' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != L' ') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Handles a <tile KEY=VALUE> act. The value is checked for the tile's kind, stored, and then the
// action is fired with the reason a real dialog sends. A refused value only prints a message and
// leaves the tile as it was.
void user_sets(Tile& t, const std::wstring& value) {
    const std::wstring& key = t.key;
    if (!t.enabled()) {
        say(L"tile " + in_quotes(key) + L" is disabled");
        return;
    }
    // For a radio cluster the value is a button key. The button must belong to this very cluster,
    // so the key of a button in another cluster is refused.
    if (is_radio_cluster(t.kind)) {
        Tile* b = t.dialog->find(value);
        if (b && b->kind == Kind::RadioButton && b->cluster() == &t) {
            if (!b->enabled()) {
                say(L"tile " + in_quotes(value) + L" is disabled");
                return;
            }
            // The button, not the cluster, is set and fired, so that fire can route the event to
            // the cluster's action when the button has none.
            set_tile_value(*b, L"1");
            fire(*b, SDS_CBR_SELECT);
            return;
        }
        say(L"radio cluster " + in_quotes(key) + L" has no button " + in_quotes(value));
        return;
    }
    switch (t.kind) {
    case Kind::EditBox: {
        std::wstring typed = value;
        // The default edit_limit is 132. With that default, a 140-character value keeps its first
        // 132 characters, and a limit of 0 or less cuts nothing. The reason sent is "lost focus",
        // as when the user leaves the box.
        long limit = long(t.attr_number(L"edit_limit", 132));
        if (limit > 0 && long(typed.size()) > limit) typed.resize(size_t(limit));
        t.value = typed;
        fire(t, SDS_CBR_LOST_FOCUS);
        return;
    }
    case Kind::ListBox: case Kind::PopupList: {
        std::vector<std::wstring> picks = words(value);
        bool many = t.kind == Kind::ListBox && t.attr_bool(L"multiple_select", false);
        std::wstring chosen;
        long index;
        // Indexes are tried when there is exactly one word, or any number of words in a
        // multiple-select list. One bad or out-of-range index empties chosen, and the whole value
        // falls back to matching by text. With 3 items, "0 2" in a multiple list gives "0 2",
        // while in a single list two words go straight to text matching.
        if (picks.size() == 1 || (many && !picks.empty())) {
            for (const std::wstring& p : picks) {
                if (!parse_index(p, index) || index >= long(t.items.size())) {
                    chosen.clear();
                    break;
                }
                chosen += (chosen.empty() ? L"" : L" ") + to_wide(index);
            }
        }
        if (chosen.empty()) {
            // An item may also be named by its text.
            for (size_t i = 0; i < t.items.size(); ++i) {
                // The whole value is compared with each item's text. With duplicate items the last
                // match wins, and only one index results.
                if (t.items[i] == value) chosen = to_wide(long(i));
            }
        }
        if (chosen.empty()) {
            say(L"list " + in_quotes(key) + L" has no item " + value + L" (items 0 to " +
                to_wide(long(t.items.size()) - 1) + L")");
            return;
        }
        // The stored value is the canonical index list, joined by single spaces, which is the form
        // that chosen() and the text form read back.
        t.value = chosen;
        fire(t, SDS_CBR_SELECT);
        return;
    }
    case Kind::Toggle:
        // A toggle accepts exactly "0" or "1"; forms such as "true" are refused.
        if (value != L"0" && value != L"1") {
            say(L"toggle " + in_quotes(key) + L" takes 0 or 1");
            return;
        }
        t.value = value;
        fire(t, SDS_CBR_SELECT);
        return;
    case Kind::RadioButton:
        // A radio button can only be turned on. It goes off only when another button is chosen.
        if (value != L"1") {
            say(L"radio button " + in_quotes(key) + L" is turned off by choosing another one");
            return;
        }
        set_tile_value(t, L"1");
        fire(t, SDS_CBR_SELECT);
        return;
    case Kind::Slider: {
        long v;
        // A slider value may have an optional leading minus followed by 1 to 9 digits. So "-5" is
        // accepted, while "+5" and "2.5" are refused.
        std::wstring digits = value[0] == L'-' ? value.substr(1) : value;
        if (value.empty() || !parse_index(digits, v)) {
            say(L"slider " + in_quotes(key) + L" takes a whole number");
            return;
        }
        set_tile_value(t, value);
        fire(t, SDS_CBR_SELECT);
        return;
    }
    case Kind::Button: case Kind::ImageButton:
        say(L"tile " + in_quotes(key) + L" takes no value: use <click " + key + L">");
        return;
    default: say(L"tile " + in_quotes(key) + L" takes no value"); return;
    }
}

// Handles a <click KEY> act. Buttons, toggles, radio buttons and lists respond; edit boxes and
// sliders point the user to <tile>.
void user_clicks(Tile& t) {
    const std::wstring& key = t.key;
    if (!t.enabled()) {
        say(L"tile " + in_quotes(key) + L" is disabled");
        return;
    }
    switch (t.kind) {
    case Kind::Button: fire(t, SDS_CBR_SELECT); return;
    case Kind::ImageButton: {
        // An image button reports the click at the centre of its laid-out rectangle: a 80×40
        // rectangle gives x=40 and y=20.
        short w = short(t.rect.w), h = short(t.rect.h);
        fire(t, SDS_CBR_SELECT, w / 2, h / 2);
        return;
    }
    case Kind::Toggle:
        // Any value other than "1", including an empty one, flips to "1".
        t.value = t.value == L"1" ? L"0" : L"1";
        fire(t, SDS_CBR_SELECT);
        return;
    case Kind::RadioButton:
        set_tile_value(t, L"1");
        fire(t, SDS_CBR_SELECT);
        return;
    case Kind::ListBox: case Kind::PopupList:
        // The selection is left unchanged; the action receives the list's current value with the
        // double-click reason.
        fire(t, SDS_CBR_DOUBLE_CLICK);
        return;
    case Kind::EditBox: case Kind::Slider:
        say(L"tile " + in_quotes(key) + L" cannot be clicked: use <tile " + key + L"=...>");
        return;
    default: say(L"tile " + in_quotes(key) + L" cannot be clicked"); return;
    }
}

// The exact key is tried first, then the key with surrounding spaces removed. So "<tile name =x>",
// whose key is "name ", still finds "name". A key made only of spaces finds nothing.
Tile* find_key(Dialog& d, const std::wstring& key) {
    if (Tile* t = d.find(key)) return t;
    size_t a = key.find_first_not_of(L' '), b = key.find_last_not_of(L' ');
    if (a == std::wstring::npos) return nullptr;
    return d.find(key.substr(a, b - a + 1));
}

void escape(Dialog& d) {
    // Only the first is_cancel tile in the tree is used. When it is missing or disabled, the
    // dialog closes with cancel status and no action runs.
    Tile* cancel = find_flagged(d.root.get(), L"is_cancel");
    if (cancel && cancel->enabled()) {
        fire(*cancel, SDS_CBR_SELECT);
        return;
    }
    d.done = true;
    d.status = SDS_DLGCANCEL;
}

void handle_line(Dialog& d, const std::wstring& raw) {
    // Surrounding spaces, tabs and carriage returns are trimmed before the line is read.
    size_t a = raw.find_first_not_of(L" \t\r"), b = raw.find_last_not_of(L" \t\r");
    std::wstring line = a == std::wstring::npos ? L"" : raw.substr(a, b - a + 1);
    // An empty line acts like Enter on the first is_default tile. When that tile is missing or
    // disabled, the act is recorded and nothing else happens.
    if (line.empty()) {
        record(L"enter", L"");
        Tile* def = find_flagged(d.root.get(), L"is_default");
        if (def && def->enabled()) fire(*def, SDS_CBR_SELECT);
        return;
    }
    std::wstring word, rest;
    // A command word is found only when the line is wrapped in angle brackets and is at least 3
    // characters long. The word is lower-cased, so "<ESC>" works, but keys and values keep their
    // case. Other lines leave word empty and reach the refusal at the end.
    if (line.size() >= 3 && line.front() == L'<' && line.back() == L'>') {
        std::wstring inner = line.substr(1, line.size() - 2);
        size_t sp = inner.find(L' ');
        word = inner.substr(0, sp);
        for (wchar_t& c : word) c = wchar_t(std::towlower(c));
        if (sp != std::wstring::npos) {
            rest = inner.substr(sp + 1);
            rest.erase(0, rest.find_first_not_of(L' '));
        }
    }
    if (word == L"esc") {
        record(L"esc", L"");
        escape(d);
        return;
    }
    // The first '=' separates the key from the value, so the value may itself contain '=': "<tile
    // f=a=b>" sets f to "a=b". A <tile> act without '=' is refused.
    if (word == L"tile" && rest.find(L'=') != std::wstring::npos) {
        size_t eq = rest.find(L'=');
        std::wstring key = rest.substr(0, eq), value = rest.substr(eq + 1);
        // The act is recorded before the key is looked up, so acts on unknown tiles appear in the
        // record too.
        record(L"tile", rest);
        Tile* t = find_key(d, key);
        if (!t) {
            say(L"no tile " + in_quotes(key) + L" in dialog " + in_quotes(d.name));
            return;
        }
        user_sets(*t, value);
        return;
    }
    if (word == L"click" && !rest.empty()) {
        record(L"click", rest);
        Tile* t = find_key(d, rest);
        if (!t) {
            say(L"no tile " + in_quotes(rest) + L" in dialog " + in_quotes(d.name));
            return;
        }
        user_clicks(*t);
        return;
    }
    say(L"dialog open: expected <tile ...> or <click ...>");
}

}  // namespace

// When QV_DIALOG_PICTURES names a folder, an SVG of the dialog is written there. run_dialog calls
// this at open and at close, so one run of "setup" leaves "setup-1.svg" and "setup-2.svg", and the
// next run starts at 3.
void picture_if_asked(Dialog& d) {
    const char* folder = std::getenv("QV_DIALOG_PICTURES");
    if (!folder || !*folder) return;
    std::wstring safe = d.name;
    // Characters that cannot appear in a file name, and control characters, become '_', so "a/b"
    // is saved as "a_b".
    for (wchar_t& c : safe) {
        if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|' || c < 0x20) {
            c = L'_';
        }
    }
    // The counter lives in shared state and is keyed by the raw dialog name, not the cleaned one.
    int n = ++state().picture_counts[d.name];
    std::error_code ec;
    // A failure to create the folder is ignored here; it surfaces as the write failure reported
    // below.
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = std::filesystem::path(folder) / (utf8(safe) + "-" + std::to_string(n) + ".svg");
    if (!write_dialog_svg(&d, file)) say(L"cannot write the dialog picture " + qvhost::from_utf8(file.string()));
}

// Runs one dialog until some act sets done. It pushes the dialog on the shared running stack,
// announces the open, reads and handles lines, announces the final status and pops. Dialogs opened
// from actions run nested inside handle_line, so pops always match pushes.
int run_dialog(Dialog& d) {
    State& s = state();
    d.running = true;
    s.running.push_back(&d);
    if (io().emit) {
        io().emit("dialog", {qvhost::Field("file", d.file_path), qvhost::Field("name", d.name),
                             qvhost::Field("status", L"open")});
    }
    picture_if_asked(d);
    // The stack already holds this dialog, so the 33rd nested dialog is closed at once with
    // cancel. Its loop never runs, but the close is still announced and the stack still popped.
    if (s.running.size() > kMaxNesting) {
        say(L"too many dialogs open at once");
        d.done = true;
        d.status = SDS_DLGCANCEL;
    }
    std::wstring shown;  // the form as the console last showed it
    while (!d.done) {
        if (io().show) {
            // the whole dialog first; after each answer only what the answer changed
            io().show([&d, &shown] {
                std::wstring now = dialog_text_form(&d);
                std::wstring text = shown.empty() ? now : form_changes(shown, now);
                shown = now;
                return text;
            });
        }
        // When there is no line source or the input has ended, the dialog closes with cancel,
        // recorded as an esc.
        std::optional<std::wstring> line = io().next_line ? io().next_line(L"Dialog " + d.name + L": ") : std::nullopt;
        if (!line) {
            record(L"esc", L"");
            d.done = true;
            d.status = SDS_DLGCANCEL;
            break;
        }
        handle_line(d, *line);
    }
    picture_if_asked(d);
    if (io().emit) {
        io().emit("dialog", {qvhost::Field("file", d.file_path), qvhost::Field("name", d.name),
                             qvhost::Field("status", d.status)});
    }
    s.running.pop_back();
    d.running = false;
    return d.status;
}

// ------------------------------------------------------------------ text form
namespace {

// Tabs inside list items become spaces so each item stays on one console line.
std::wstring item_text(const std::wstring& item) {
    std::wstring out = item;
    for (wchar_t& c : out) {
        if (c == L'\t') c = L' ';
    }
    return out;
}

// The stored value is read the same way user_sets writes it; words that are not indexes are
// skipped.
bool chosen(const Tile& t, size_t index) {
    for (const std::wstring& w : words(t.value)) {
        long i;
        if (parse_index(w, i) && size_t(i) == index) return true;
    }
    return false;
}

// Writes one line per visible tile, indented two spaces per depth. Plain rows, columns,
// concatenations and paragraphs add no line and no depth, so their children appear at the parent's
// indent. Answer hints such as <click KEY> appear only on enabled tiles that have a key.
void form(const Tile& t, int depth, std::wstring& out) {
    std::wstring pad(size_t(depth) * 2, L' ');
    std::wstring off = t.enabled() ? L"" : L"  (disabled)";
    std::wstring k = t.key.empty() ? L"" : L" [" + t.key + L"]";
    std::wstring label = t.label();
    int child_depth = depth;
    switch (t.kind) {
    case Kind::Dialog:
        // The title is the dialog's value when set, otherwise its label.
        out += L"Dialog \"" + (t.value.empty() ? label : t.value) + L"\" (" + t.dialog->name + L")\n";
        child_depth = depth + 1;
        break;
    case Kind::Row: case Kind::Column: case Kind::Concatenation: case Kind::Paragraph: break;
    case Kind::BoxedRow: case Kind::BoxedColumn:
        // A boxed row or column with neither a label nor a key is shown like a plain one.
        if (!label.empty() || !k.empty()) {
            out += pad + L"-- " + label + k + L" --" + off + L"\n";
            child_depth = depth + 1;
        }
        break;
    case Kind::RadioRow: case Kind::RadioColumn: case Kind::BoxedRadioRow: case Kind::BoxedRadioColumn:
        out += pad + L"-- " + (label.empty() ? L"radio cluster" : label) + k + L" = \"" + t.cluster_value() +
               L"\" --" + off + L"\n";
        child_depth = depth + 1;
        break;
    case Kind::Button:
        out += pad + L"[ " + label + L" ]" + k + (t.key.empty() || !off.empty() ? L"" : L"  <click " + t.key + L">") +
               off + L"\n";
        break;
    case Kind::EditBox:
        out += pad + L"edit " + (label.empty() ? L"" : L"\"" + label + L"\" ") + L"= \"" + t.value + L"\"" + k +
               (t.key.empty() || !off.empty() ? L"" : L"  <tile " + t.key + L"=...>") + off + L"\n";
        break;
    case Kind::Toggle:
        out += pad + (t.value == L"1" ? L"[x] " : L"[ ] ") + label + k +
               (t.key.empty() || !off.empty() ? L"" : L"  <click " + t.key + L">") + off + L"\n";
        break;
    case Kind::RadioButton:
        out += pad + (t.value == L"1" ? L"(*) " : L"( ) ") + label + k +
               (t.key.empty() || !off.empty() ? L"" : L"  <click " + t.key + L">") + off + L"\n";
        break;
    case Kind::ListBox: case Kind::PopupList: {
        out += pad + (t.kind == Kind::ListBox ? L"list " : L"popup ") +
               (label.empty() ? L"" : L"\"" + label + L"\" ") + L"= \"" + t.value + L"\"" + k +
               (t.key.empty() || !off.empty() ? L"" : L"  <tile " + t.key + L"=INDEX>") + off + L"\n";
        // every item, the chosen ones marked (the console pages a long form)
        for (size_t i = 0; i < t.items.size(); ++i) {
            // Each item is shown under its list with its index, and chosen items are marked with
            // ">".
            out += pad + (chosen(t, i) ? L"   > " : L"     ") + to_wide(long(i)) + L"  " + item_text(t.items[i]) + L"\n";
        }
        break;
    }
    case Kind::Image: case Kind::ImageButton: {
        int fills = 0, vectors = 0;
        std::wstring slides;
        for (const ImageOp& op : t.image) {
            if (op.kind == ImageOp::Fill) ++fills;
            else if (op.kind == ImageOp::Vector) ++vectors;
            else slides += L" " + op.slide;
        }
        // The size shown is the rectangle less one pixel each way, so an 80×40 rectangle prints
        // "79x39". Image operations that are neither fills nor vectors are listed by their slide
        // name.
        out += pad + (t.kind == Kind::Image ? L"image" : L"image button") + k + L" " + to_wide(t.rect.w - 1) + L"x" +
               to_wide(t.rect.h - 1) + L": " + to_wide(fills) + L" fills, " + to_wide(vectors) + L" vectors" +
               (slides.empty() ? L"" : L", slide" + slides) +
               (t.kind == Kind::ImageButton && !t.key.empty() && off.empty() ? L"  <click " + t.key + L">" : L"") +
               off + L"\n";
        break;
    }
    case Kind::Slider:
        out += pad + L"slider = " + t.value + L" (" + t.attr_text(L"min_value", L"0") + L".." +
               t.attr_text(L"max_value", L"10000") + L")" + k +
               (t.key.empty() || !off.empty() ? L"" : L"  <tile " + t.key + L"=N>") + off + L"\n";
        break;
    case Kind::Text: case Kind::TextPart:
        // Empty text tiles print nothing; error tiles are prefixed with "! ".
        if (!t.value.empty()) {
            out += pad + (t.attr_bool(L"is_error_tile", false) ? L"! " : L"") + t.value + k + L"\n";
        }
        break;
    case Kind::Spacer: break;
    }
    for (const auto& c : t.children) form(*c, child_depth, out);
}

}  // namespace

// Compares two text forms. With equal line counts, the changed lines at the same positions are
// reported. Otherwise, each old line cancels one equal new line and the rest are reported: old {A,
// B} and new {A, A, C} give A and C. An empty result reads "(no change)".
std::wstring form_changes(const std::wstring& before, const std::wstring& after) {
    auto lines = [](const std::wstring& text) {
        std::vector<std::wstring> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    };
    std::vector<std::wstring> old_lines = lines(before), new_lines = lines(after);
    std::wstring out;
    if (old_lines.size() == new_lines.size()) {
        // the same layout: the lines that differ where they stand
        for (size_t i = 0; i < new_lines.size(); ++i)
            if (new_lines[i] != old_lines[i]) out += new_lines[i] + L"\n";
    } else {
        // tiles or items came or went: the lines that were not there before
        std::multiset<std::wstring> seen(old_lines.begin(), old_lines.end());
        for (const std::wstring& line : new_lines) {
            auto it = seen.find(line);
            if (it != seen.end()) seen.erase(it);
            else out += line + L"\n";
        }
    }
    return out.empty() ? L"(no change)\n" : L"\n" + out;
}

// An unknown handle or a dialog with no root gives "". In run_dialog, an empty form keeps shown
// empty, so the next call shows the whole form again.
std::wstring dialog_text_form(sds_hdlg handle) {
    Dialog* d = live_dialog(handle);
    if (!d || !d->root) return L"";
    std::wstring out = L"\n";
    form(*d->root, 0, out);
    out += L"Answer with <tile KEY=VALUE>, <click KEY> or <esc>.\n";
    return out;
}

}  // namespace qvdcl
