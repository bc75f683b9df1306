// The dialog runtime behind the dlg_* calls, and dialogs driven by <tile>/<click> lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "dcl/dcl.h"
#include "frontend/script.h"
#include "sds/sds.h"

namespace {

namespace fs = std::filesystem;

// Exercises the dialog runtime through its dlg_* calls. SetUp writes kMainDcl, with the prototype
// file it includes, into a temporary tree for each test. It then points the module's Io hooks at
// the fixture: C:/ paths resolve into that tree, script lines come from lines_, and prints and
// events are captured. Each test loads the file, opens a dialog and checks tile values, lists,
// images or a scripted run. Actions are free functions that log into the global g_seen, so SetUp
// clears those globals. TearDown unloads every id in loaded_ and expects the Dialog ledger count
// to be back at its SetUp value.
const char* const kMainDcl = R"(// dialogs for the runtime tests
@include "proto.dcl"
main : dialog {
  label = "Teste";
  : row {
    : boxed_radio_column { label = "Unidade"; key = "unid";
      : radio_button { key = "mm"; label = "Milímetros"; }
      : radio_button { key = "cm"; label = "Centímetros"; value = "1"; }
      : radio_button { key = "me"; label = "Metros"; }
    }
    : column {
      : edit_box { key = "prof"; label = "Profundidade:"; edit_width = 8; edit_limit = 6; value = "58.0"; }
      : toggle { key = "ro"; label = "Rotacionar"; value = "1"; }
      : popup_list { key = "pop"; list = "A\nB\nC"; }
    }
    : image_button { key = "i1"; width = 30; height = 13; color = 0; }
  }
  : list_box { key = "lista"; label = "Blocos"; list = "Almoço\nBanheiro\nCopa"; height = 6; }
  : list_box { key = "multi"; multiple_select = true; list = "a\nb\nc\nd"; height = 4; }
  : row {
    : radio_button { key = "e"; label = "Esquerda"; }
    : radio_button { key = "c"; label = "Centro"; }
  }
  : botao_largo { key = "Sala 1.ção/x"; label = "Especial"; }
  : button { key = "blayer"; label = "Camadas..."; }
  : slider { key = "s"; min_value = 0; max_value = 10; }
  : text { key = "txt"; label = "inicial"; width = 20; }
  ok_cancel_help_errtile;
}

glayer : dialog {
  label = "Camadas";
  : list_box { key = "GLAYER"; width = 30; }
  ok_cancel;
}

solo : button { key = "x"; }
)";

// What the actions saw; actions are plain functions, as the plug-in's are.
struct Seen {
    // Read from the tile's key attribute, so for an action set on a radio cluster this is the
    // cluster's key, while value holds the chosen button's key.
    std::wstring key;     // from the packet's tile handle
    std::wstring value;   // the packet's value
    // One of the SDS_CBR_* codes: lost focus for an edited edit box, select for most acts, double
    // click for a <click> on a list box.
    int reason = 0;
    // The pointer given with dlg_client_data_tile; the tests compare it by address.
    void* client = nullptr;
};
// Filled by record in call order; actions can't reach the fixture, so SetUp clears it.
std::vector<Seen> g_seen;
// Id of the file the fixture loaded last; open_inner needs it to create the nested dialog from
// inside an action.
int g_file = 0;
// Status written by the nested dialog's dlg_start_dialog; -1 means it never ran.
int g_inner_status = -1;
// Value of the last packet the GLAYER list action received.
std::wstring g_inner_pick;

// Keeps what the checks need from one packet; the 64-character buffer bounds how much of a key is
// kept.
void record(sds_callback_packet* p) {
    wchar_t key[64] = L"";
    dlg_get_attr_string(p->tile, L"key", key, 64);
    g_seen.push_back(Seen{key, p->value, p->reason, p->client_data});
}
// Records, then ends the dialog with status 1, which the test reads back as dlg_start_dialog's
// status.
void close_with_1(sds_callback_packet* p) {
    record(p);
    dlg_done_dialog(p->dialog, 1);
}
// These close without recording, so the status alone shows which action ran.
void close_with_100(sds_callback_packet* p) { dlg_done_dialog(p->dialog, 100); }
void close_with_5(sds_callback_packet* p) { dlg_done_dialog(p->dialog, 5); }
// Ends every open dialog level at once; the tests expect each level's status to be 0.
void terminate_all(sds_callback_packet*) { dlg_term_dialog(); }
void inner_pick(sds_callback_packet* p) { g_inner_pick = p->value; }

// "blayer" opens the layer dialog over the main one, as the text-list command does.
void open_inner(sds_callback_packet* p) {
    record(p);
    sds_hdlg inner = nullptr;
    // On failure it returns quietly and g_inner_status stays at -1.
    if (dlg_new_dialog(L"glayer", g_file, nullptr, &inner) != RTNORM) return;
    dlg_start_list(inner, L"GLAYER", SDS_LIST_NEW, 0);
    for (const wchar_t* name : {L"0", L"Cotas", L"Texto"}) dlg_add_list(name);
    dlg_end_list();
    dlg_action_tile(inner, L"GLAYER", inner_pick);
    dlg_action_tile(inner, L"help", terminate_all);  // absent in glayer: refused
    // Blocks in the nested loop; the outer loop then resumes with whatever lines the inner one
    // left.
    dlg_start_dialog(inner, &g_inner_status);
}
// Its accept action terminates all dialogs, so one click there ends the inner and the outer run
// with status 0, and the outer accept action never runs.
void open_inner_then_terminate(sds_callback_packet* p) {
    sds_hdlg inner = nullptr;
    if (dlg_new_dialog(L"glayer", g_file, nullptr, &inner) != RTNORM) return;
    dlg_action_tile(inner, L"accept", terminate_all);
    dlg_start_dialog(inner, &g_inner_status);
}

// Each test gets its own temporary directory named by process id and test name, so runs never
// share files.
class DclRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_inner_status = -1;
        g_inner_pick.clear();
        root_ = fs::temp_directory_path() / ("qv_dcl_runtime_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Dlg");
        write("Dlg/proto.dcl", "botao_largo : button { width = 20; }\n");
        write("Dlg/main.dcl", std::string("\xEF\xBB\xBF") + kMainDcl);  // UTF-8 with its mark
        qvdcl::Io& io = qvdcl::io();
        // Maps only paths starting with C:/ onto root_, and only to files that exist; e.g.
        // C:/Dlg/main.dcl becomes root_/Dlg/main.dcl, while D:/x or a missing file fails to
        // resolve.
        io.resolve = [this](const std::wstring& path) -> std::optional<fs::path> {
            if (path.rfind(L"C:/", 0) != 0) return std::nullopt;
            fs::path local = root_ / fs::path(path.substr(3));
            if (!fs::exists(local)) return std::nullopt;
            return local;
        };
        // Serves one queued line per call; an empty queue returns nullopt, which the runtime
        // treats as the script running out, closing open dialogs with status 0.
        io.next_line = [this](const std::wstring&) -> std::optional<std::wstring> {
            if (lines_.empty()) return std::nullopt;
            std::wstring l = lines_.front();
            lines_.pop_front();
            return l;
        };
        // Captures parse errors and messages for refused acts, which printed searches.
        io.print = [this](const std::wstring& t) { prints_.push_back(t); };
        io.show = nullptr;  // a scripted front end shows nothing
        // Flattens an event into one line with integers in decimal, e.g. dialog
        // file=C:/Dlg/main.dcl name=main status=1.
        io.emit = [this](const char* event, const std::vector<qvhost::Field>& fields) {
            std::wstring line = qvhost::from_utf8(event);
            for (const qvhost::Field& f : fields) {
                line += L" " + qvhost::from_utf8(f.key) + L"=" +
                        (f.kind == qvhost::Field::Str ? f.str : std::to_wstring(f.integer));
            }
            events_.push_back(line);
        };
        // Baseline of held dialog files, so TearDown can check that the test released each one it
        // loaded.
        held_before_ = qvhost::ledger_held(qvhost::Resource::Dialog);
    }
    void TearDown() override {
        // A test that unloaded an id itself must first drop it from loaded_, or this second unload
        // would fail.
        for (int id : loaded_) dlg_unload_dialog(id);
        EXPECT_EQ(qvhost::ledger_held(qvhost::Resource::Dialog), held_before_);
        // Restores the module's default hooks, so the next test starts from the session defaults.
        qvdcl::reset_io();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root_, ec);
    }
    // Binary mode writes the bytes unchanged, byte-order mark included.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(root_ / name, std::ios::binary);
        out << bytes;
    }
    // Expects success and records the id both for TearDown and in g_file, for actions that open
    // nested dialogs.
    int load(const wchar_t* file = L"C:/Dlg/main.dcl") {
        int id = -1;
        EXPECT_EQ(dlg_load_dialog(file, &id), RTNORM);
        loaded_.push_back(id);
        g_file = id;
        return id;
    }
    // Loads the file afresh on each call, so every handle has a file id of its own.
    sds_hdlg open(const wchar_t* name = L"main") {
        int id = load();
        sds_hdlg h = nullptr;
        EXPECT_EQ(dlg_new_dialog(name, id, nullptr, &h), RTNORM);
        return h;
    }
    // The buffer has at least one element, but dlg_get_tile gets len itself, which counts the
    // terminator: len 5 reads at most four characters.
    std::wstring get(sds_hdlg h, const wchar_t* key, int len = 256) {
        std::vector<wchar_t> buf(size_t(std::max(len, 1)));
        EXPECT_EQ(dlg_get_tile(h, key, buf.data(), len), RTNORM) << qvhost::to_utf8(key);
        return buf.data();
    }
    // Replaces the script, then runs the dialog; -999 remains only if dlg_start_dialog never
    // writes a status.
    int run(sds_hdlg h, std::deque<std::wstring> lines) {
        lines_ = std::move(lines);
        int status = -999;
        EXPECT_EQ(dlg_start_dialog(h, &status), RTNORM);
        return status;
    }
    // True when any captured message contains part as a substring.
    bool printed(const std::wstring& part) const {
        for (const std::wstring& p : prints_) {
            if (p.find(part) != std::wstring::npos) return true;
        }
        return false;
    }

    fs::path root_;
    std::deque<std::wstring> lines_;
    // shown_ receives forms from the show hook, which only TextFormAtTheConsole sets; events_
    // holds the flattened emit lines.
    std::vector<std::wstring> prints_, shown_, events_;
    std::vector<int> loaded_;
    long held_before_ = 0;
};

// ------------------------------------------------------------ files and handles
TEST_F(DclRuntime, EachLoadIsItsOwnResource) {
    // Two loads of one path give two ids and two held resources, and each dialog handle belongs to
    // the file it came from.
    int a = load(), b = load();
    EXPECT_NE(a, b);
    EXPECT_EQ(qvhost::ledger_held(qvhost::Resource::Dialog), held_before_ + 2);
    sds_hdlg ha = nullptr, hb = nullptr;
    ASSERT_EQ(dlg_new_dialog(L"main", a, nullptr, &ha), RTNORM);
    ASSERT_EQ(dlg_new_dialog(L"main", b, nullptr, &hb), RTNORM);
    EXPECT_EQ(dlg_unload_dialog(a), RTNORM);
    EXPECT_EQ(dlg_set_tile(ha, L"prof", L"1"), RTERROR);  // went with its file
    EXPECT_EQ(dlg_set_tile(hb, L"prof", L"1"), RTNORM);
    // A second unload of the same id fails.
    EXPECT_EQ(dlg_unload_dialog(a), RTERROR);
    // a is already gone, so TearDown must unload only b.
    loaded_ = {b};
    EXPECT_EQ(qvhost::ledger_held(qvhost::Resource::Dialog), held_before_ + 1);
}

TEST_F(DclRuntime, LoadAndOpenFailures) {
    int id = 77;
    // A missing file fails without printing, unlike the parse error below, which names the file
    // and line.
    EXPECT_EQ(dlg_load_dialog(L"C:/Dlg/none.dcl", &id), RTERROR);
    EXPECT_TRUE(prints_.empty());  // a missing file is the caller's to report
    write("Dlg/bad.dcl", "d : dialog {\n  : button { key = \"a\" }\n}\n");
    EXPECT_EQ(dlg_load_dialog(L"C:/Dlg/bad.dcl", &id), RTERROR);
    EXPECT_TRUE(printed(L"C:/Dlg/bad.dcl, line 2: expected ';'"));
    EXPECT_EQ(qvhost::ledger_held(qvhost::Resource::Dialog), held_before_);

    int good = load();
    // Set to a non-null value to show that a failed dlg_new_dialog clears the handle.
    sds_hdlg h = &id;
    EXPECT_EQ(dlg_new_dialog(L"nada", good, nullptr, &h), RTERROR);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(dlg_new_dialog(L"solo", good, nullptr, &h), RTERROR);  // not a dialog
    EXPECT_EQ(dlg_new_dialog(L"MAIN", good, nullptr, &h), RTERROR);  // names are case-sensitive
    // An id that was never loaded.
    EXPECT_EQ(dlg_new_dialog(L"main", good + 1000, nullptr, &h), RTERROR);
    EXPECT_EQ(dlg_start_dialog(&id, nullptr), RTERROR);  // not a dialog handle
}

TEST_F(DclRuntime, ValuesAndAttributes) {
    sds_hdlg h = open();
    // Initial values: edit boxes and texts give their value or label, a cluster gives the key of
    // its button set to 1, a popup with no value gives 0, and a list box with none gives empty.
    EXPECT_EQ(get(h, L"prof"), L"58.0");
    EXPECT_EQ(get(h, L"ro"), L"1");
    EXPECT_EQ(get(h, L"unid"), L"cm");
    EXPECT_EQ(get(h, L"pop"), L"0");
    EXPECT_EQ(get(h, L"lista"), L"");
    EXPECT_EQ(get(h, L"txt"), L"inicial");
    ASSERT_EQ(dlg_set_tile(h, L"prof", L"58.75"), RTNORM);
    EXPECT_EQ(get(h, L"prof", 5), L"58.7");  // read as at most four characters
    EXPECT_EQ(dlg_set_tile(h, L"Sala 1.ção/x", L"v"), RTNORM);
    EXPECT_EQ(dlg_set_tile(h, L"sala 1.ção/x", L"v"), RTERROR);  // keys are case-sensitive
    wchar_t buf[64];
    EXPECT_EQ(dlg_get_attr(h, L"prof", L"edit_limit", buf, 64), RTNORM);
    EXPECT_STREQ(buf, L"6");
    // ok_cancel_help_errtile supplies the accept tile, labelled OK.
    EXPECT_EQ(dlg_get_attr(h, L"accept", L"label", buf, 64), RTNORM);
    EXPECT_STREQ(buf, L"OK");
    EXPECT_EQ(dlg_get_attr(h, L"Sala 1.ção/x", L"width", buf, 64), RTNORM);  // from the included prototype
    EXPECT_STREQ(buf, L"20");
    EXPECT_EQ(dlg_get_attr(h, L"prof", L"nao_tem", buf, 64), RTERROR);
    EXPECT_EQ(dlg_get_tile(h, L"nao_tem", buf, 64), RTERROR);
    EXPECT_EQ(dlg_get_attr_string(buf, L"key", buf, 64), RTERROR);  // not a tile handle
    // A zero length is refused rather than giving an empty string.
    EXPECT_EQ(dlg_get_tile(h, L"prof", buf, 0), RTERROR);
}

// Setting a button to 1 clears its siblings and makes the cluster's value its key; setting the
// cluster to a key does the same, and to empty clears every button.
TEST_F(DclRuntime, RadioClustersKeepOneChoice) {
    sds_hdlg h = open();
    ASSERT_EQ(dlg_set_tile(h, L"mm", L"1"), RTNORM);
    EXPECT_EQ(get(h, L"mm"), L"1");
    EXPECT_EQ(get(h, L"cm"), L"0");
    EXPECT_EQ(get(h, L"unid"), L"mm");
    ASSERT_EQ(dlg_set_tile(h, L"unid", L"me"), RTNORM);
    EXPECT_EQ(get(h, L"mm"), L"0");
    EXPECT_EQ(get(h, L"me"), L"1");
    ASSERT_EQ(dlg_set_tile(h, L"unid", L""), RTNORM);
    EXPECT_EQ(get(h, L"me"), L"0");
    // Buttons outside a radio cluster share their row, and leave other clusters alone.
    dlg_set_tile(h, L"cm", L"1");
    dlg_set_tile(h, L"e", L"1");
    dlg_set_tile(h, L"c", L"1");
    // c replaced e because they share a row, while cm in the boxed cluster stayed set.
    EXPECT_EQ(get(h, L"e"), L"0");
    EXPECT_EQ(get(h, L"c"), L"1");
    EXPECT_EQ(get(h, L"cm"), L"1");
}

TEST_F(DclRuntime, ListOperations) {
    sds_hdlg h = open();
    EXPECT_EQ(qvdcl::list_items(h, L"lista"), (std::vector<std::wstring>{L"Almoço", L"Banheiro", L"Copa"}));
    // APPEND adds Despensa after the last item.
    ASSERT_EQ(dlg_start_list(h, L"lista", SDS_LIST_APPEND, 0), RTNORM);
    dlg_add_list(L"Despensa");
    dlg_end_list();
    // CHANGE overwrites from index 1 on, so B2 and C2 replace Banheiro and Copa.
    ASSERT_EQ(dlg_start_list(h, L"lista", SDS_LIST_CHANGE, 1), RTNORM);
    dlg_add_list(L"B2");
    dlg_add_list(L"C2");
    dlg_end_list();
    EXPECT_EQ(qvdcl::list_items(h, L"lista"), (std::vector<std::wstring>{L"Almoço", L"B2", L"C2", L"Despensa"}));
    wchar_t buf[8];
    // The length counts the terminator, so 4 gives the three characters Alm.
    EXPECT_EQ(dlg_get_list_string(h, L"lista", buf, 4, 0), RTNORM);
    EXPECT_STREQ(buf, L"Alm");
    // Index 4 is one past the last of four items.
    EXPECT_EQ(dlg_get_list_string(h, L"lista", buf, 8, 4), RTERROR);
    EXPECT_EQ(dlg_get_list_string(h, L"lista", buf, 8, -1), RTERROR);

    // A new list keeps a chosen index only while it still names an item.
    dlg_set_tile(h, L"lista", L"2");
    dlg_start_list(h, L"lista", SDS_LIST_NEW, 0);
    dlg_add_list(L"x");
    dlg_add_list(L"y");
    dlg_add_list(L"z");
    dlg_end_list();
    // 2 still names z in the three-item list, so the choice is kept.
    EXPECT_EQ(get(h, L"lista"), L"2");
    dlg_start_list(h, L"lista", SDS_LIST_NEW, 0);
    dlg_add_list(L"only");
    dlg_end_list();
    // With one item, index 2 is out of range, so the choice is cleared.
    EXPECT_EQ(get(h, L"lista"), L"");
    EXPECT_EQ(qvdcl::list_items(h, L"lista"), std::vector<std::wstring>{L"only"});

    // Adding or ending with no list open is refused.
    EXPECT_EQ(dlg_add_list(L"no list open"), RTERROR);
    EXPECT_EQ(dlg_end_list(), RTERROR);
    // An edit box has no list, CHANGE at 5 is past the single item, and 9 is no list operation.
    EXPECT_EQ(dlg_start_list(h, L"prof", SDS_LIST_NEW, 0), RTERROR);
    EXPECT_EQ(dlg_start_list(h, L"lista", SDS_LIST_CHANGE, 5), RTERROR);
    EXPECT_EQ(dlg_start_list(h, L"lista", 9, 0), RTERROR);
}

TEST_F(DclRuntime, ImagesRecordWhatIsDrawn) {
    sds_hdlg h = open();
    short w = 0, ht = 0;
    ASSERT_EQ(dlg_dimensions_tile(h, L"i1", &w, &ht), RTNORM);
    EXPECT_EQ(w, 239);  // 30 cells of 8 pixels, largest coordinate
    EXPECT_EQ(ht, 207);  // 13 cells of 16 pixels
    EXPECT_EQ(dlg_fill_image(0, 0, 1, 1, 1), RTERROR);  // no image open
    // Only image tiles can be drawn into.
    EXPECT_EQ(dlg_start_image(h, L"prof"), RTERROR);
    ASSERT_EQ(dlg_start_image(h, L"i1"), RTNORM);
    dlg_vector_image(5, 5, 50, 50, 2);
    dlg_fill_image(0, 0, w, ht, 188);  // covers everything drawn so far
    dlg_slide_image(0, 0, w, ht, L"C:/Quintavelo/Sld/BAN-3.sld");
    dlg_vector_image(2, 2, w - 2, 2, 1);
    dlg_fill_image(10, 10, 20, 20, 3);
    EXPECT_EQ(dlg_end_image(), RTNORM);
    EXPECT_EQ(dlg_end_image(), RTERROR);
    // The earlier vector lay under the full-size fill, so only four operations remain; the later
    // vector keeps its third argument, w - 2 = 237, as w.
    std::vector<qvdcl::ImageOp> ops = qvdcl::image_content(h, L"i1");
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, qvdcl::ImageOp::Fill);
    EXPECT_EQ(ops[0].color, 188);
    EXPECT_EQ(ops[1].kind, qvdcl::ImageOp::Slide);
    EXPECT_EQ(ops[1].slide, L"C:/Quintavelo/Sld/BAN-3.sld");
    EXPECT_EQ(ops[2].kind, qvdcl::ImageOp::Vector);
    EXPECT_EQ(ops[2].w, 237);
    EXPECT_EQ(ops[3].kind, qvdcl::ImageOp::Fill);
    // The picture of the whole dialog names the slide file.
    std::string svg = qvdcl::dialog_svg(h);
    EXPECT_NE(svg.find("BAN-3.sld"), std::string::npos);
}

// ------------------------------------------------------------------- driving
TEST_F(DclRuntime, ScriptedActsRunActionsWithTheirPackets) {
    sds_hdlg h = open();
    int client = 0;
    // Every listed key gets record, while accept gets close_with_1, so the run ends at <click
    // accept> and <click cancel> is never read.
    for (const wchar_t* key : {L"prof", L"lista", L"multi", L"mm", L"cm", L"me", L"ro", L"pop", L"i1", L"s",
                               L"Sala 1.ção/x"}) {
        ASSERT_EQ(dlg_action_tile(h, key, record), RTNORM);
    }
    dlg_client_data_tile(h, L"prof", &client);
    dlg_action_tile(h, L"accept", close_with_1);
    // <tile key=value> sets a value and fires the action; <click key> presses. Lines that fail
    // (list item 9, slider value x, the plain text olá, the unknown tile nada) print a message,
    // fire nothing, and the dialog goes on.
    int status = run(h, {L"<tile prof=58.75>", L"<tile prof=1234567.5>", L"<click mm>", L"<tile lista=1>",
                         L"<tile lista=Copa>", L"<tile lista=9>", L"<tile multi=0 3>", L"<click lista>",
                         L"<click ro>", L"<tile ro=1>", L"<tile pop=2>", L"<click i1>", L"<tile s=99>",
                         L"<tile s=x>", L"<click Sala 1.ção/x>", L"olá", L"<click nada>", L"<click accept>",
                         L"<click cancel>"});
    EXPECT_EQ(status, 1);
    // Expected packets in order: an item name such as Copa becomes its index 2, a slider value of
    // 99 is clamped to max_value 10, a click on a list box reports a double click with the current
    // selection, and clicking ro flips it from 1 to 0.
    struct Want {
        const wchar_t* key;
        const wchar_t* value;
        int reason;
    } want[] = {
        {L"prof", L"58.75", SDS_CBR_LOST_FOCUS}, {L"prof", L"123456", SDS_CBR_LOST_FOCUS},  // edit_limit 6
        {L"mm", L"1", SDS_CBR_SELECT},           {L"lista", L"1", SDS_CBR_SELECT},
        {L"lista", L"2", SDS_CBR_SELECT},        {L"multi", L"0 3", SDS_CBR_SELECT},
        {L"lista", L"2", SDS_CBR_DOUBLE_CLICK},  {L"ro", L"0", SDS_CBR_SELECT},
        {L"ro", L"1", SDS_CBR_SELECT},           {L"pop", L"2", SDS_CBR_SELECT},
        {L"i1", L"", SDS_CBR_SELECT},            {L"s", L"10", SDS_CBR_SELECT},
        {L"Sala 1.ção/x", L"", SDS_CBR_SELECT},  {L"accept", L"", SDS_CBR_SELECT},
    };
    // The failed acts fire nothing, so exactly fourteen packets arrive.
    ASSERT_EQ(g_seen.size(), std::size(want));
    for (size_t i = 0; i < g_seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_seen[i].key, want[i].key);
        EXPECT_EQ(g_seen[i].value, want[i].value);
        EXPECT_EQ(g_seen[i].reason, want[i].reason);
    }
    // Only prof was given client data.
    EXPECT_EQ(g_seen[0].client, &client);
    EXPECT_TRUE(printed(L"list \"lista\" has no item 9"));
    EXPECT_TRUE(printed(L"slider \"s\" takes a whole number"));
    EXPECT_TRUE(printed(L"dialog open: expected <tile ...> or <click ...>"));
    EXPECT_TRUE(printed(L"no tile \"nada\""));
    EXPECT_EQ(lines_, std::deque<std::wstring>{L"<click cancel>"});  // nothing read after the close
    // The first event announces the open; the last carries the closing status.
    EXPECT_EQ(events_.front(), L"dialog file=C:/Dlg/main.dcl name=main status=open");
    EXPECT_EQ(events_.back(), L"dialog file=C:/Dlg/main.dcl name=main status=1");
}

TEST_F(DclRuntime, DisabledTilesRefuseAndTheDialogGoesOn) {
    sds_hdlg h = open();
    dlg_action_tile(h, L"mm", record);
    dlg_action_tile(h, L"prof", record);
    // A disabled accept refuses clicks, and disabling a cluster disables its buttons too, as
    // tile_enabled shows.
    ASSERT_EQ(dlg_mode_tile(h, L"accept", SDS_MODE_DISABLE), RTNORM);
    ASSERT_EQ(dlg_mode_tile(h, L"unid", SDS_MODE_DISABLE), RTNORM);  // the whole cluster
    EXPECT_FALSE(qvdcl::tile_enabled(h, L"mm"));
    // 7 is no known mode.
    EXPECT_EQ(dlg_mode_tile(h, L"prof", 7), RTERROR);
    EXPECT_EQ(dlg_mode_tile(h, L"prof", SDS_MODE_SETFOCUS), RTNORM);
    EXPECT_EQ(dlg_mode_tile(h, L"i1", SDS_MODE_FLIP), RTNORM);
    // Only the prof act reaches an action; the three acts on disabled tiles are printed and
    // skipped, and cancel closes with 0.
    int status = run(h, {L"<click accept>", L"<click mm>", L"<tile unid=me>", L"<tile prof=60>", L"<click cancel>"});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(printed(L"tile \"accept\" is disabled"));
    EXPECT_TRUE(printed(L"tile \"mm\" is disabled"));
    EXPECT_TRUE(printed(L"tile \"unid\" is disabled"));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].key, L"prof");
}

TEST_F(DclRuntime, HowADialogCloses) {
    // Each case opens a fresh dialog, sets only the actions given, and checks the status and how
    // many lines were left. Without actions, accept closes with 1 and cancel with 0. An action's
    // dlg_done_dialog status wins. <esc> runs the cancel action, and an empty or blank line
    // presses the default tile, accept. A script that runs out gives 0, as does an accept action
    // that never calls dlg_done_dialog.
    struct Case {
        const char* what;
        CLIENTFUNC accept, cancel, blayer;
        std::deque<std::wstring> lines;
        int status;
        size_t left;  // lines not read
    } cases[] = {
        {"accept without an action", nullptr, nullptr, nullptr, {L"<click accept>", L"x"}, 1, 1},
        {"cancel without an action", nullptr, nullptr, nullptr, {L"<click cancel>"}, 0, 0},
        {"a command's own status", nullptr, nullptr, close_with_100, {L"<click blayer>"}, 100, 0},
        {"Esc presses the cancel tile", nullptr, close_with_5, nullptr, {L"<esc>"}, 5, 0},
        {"Enter presses the default tile", nullptr, nullptr, nullptr, {L"", L"x"}, 1, 1},
        {"Enter runs the accept action", close_with_100, nullptr, nullptr, {L" "}, 100, 0},
        {"script runs out", close_with_1, nullptr, nullptr, {L"<tile prof=3>"}, 0, 0},
        {"an accept action that keeps it open", record, nullptr, nullptr, {L"<click accept>"}, 0, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // open loads the file again, so each case has its own file id, and TearDown unloads them
        // all.
        sds_hdlg h = open();
        if (c.accept) dlg_action_tile(h, L"accept", c.accept);
        if (c.cancel) dlg_action_tile(h, L"cancel", c.cancel);
        if (c.blayer) dlg_action_tile(h, L"blayer", c.blayer);
        EXPECT_EQ(run(h, c.lines), c.status);
        EXPECT_EQ(lines_.size(), c.left);
    }
}

TEST_F(DclRuntime, DefaultActionAndClusterAction) {
    int id = load();
    sds_hdlg h = nullptr;
    // record becomes the default action for tiles that have none of their own, such as blayer.
    ASSERT_EQ(dlg_new_dialog(L"main", id, record, &h), RTNORM);
    dlg_action_tile(h, L"unid", record);
    // me and mm reach the cluster's action; e lies in another row, so unid refuses it with a
    // message.
    int status = run(h, {L"<click blayer>", L"<click me>", L"<tile unid=mm>", L"<tile unid=e>", L"<click accept>"});
    EXPECT_EQ(status, 1);  // accept still closes: the default action is for the other tiles
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].key, L"blayer");
    EXPECT_EQ(g_seen[1].key, L"unid");  // the cluster's action gets the chosen key
    EXPECT_EQ(g_seen[1].value, L"me");
    EXPECT_EQ(g_seen[2].value, L"mm");
    EXPECT_TRUE(printed(L"radio cluster \"unid\" has no button \"e\""));
}

TEST_F(DclRuntime, NestedDialogRunsItsOwnLoop) {
    sds_hdlg h = open();
    // The inner loop consumes the GLAYER and accept lines; main then reads <click GLAYER>, which
    // no longer names a tile, and the cancel.
    dlg_action_tile(h, L"blayer", open_inner);
    int status = run(h, {L"<click blayer>", L"<tile GLAYER=2>", L"<click accept>", L"<click GLAYER>",
                         L"<click cancel>"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_inner_status, 1);
    EXPECT_EQ(g_inner_pick, L"2");
    EXPECT_TRUE(printed(L"no tile \"GLAYER\" in dialog \"main\""));  // the inner dialog has closed
    std::vector<std::wstring> dialogs;
    for (const std::wstring& e : events_) {
        // Keeps only dialog events, cut from name= on so the file path drops out.
        if (e.rfind(L"dialog ", 0) == 0) dialogs.push_back(e.substr(e.find(L"name=")));
    }
    EXPECT_EQ(dialogs, (std::vector<std::wstring>{L"name=main status=open", L"name=glayer status=open",
                                                  L"name=glayer status=1", L"name=main status=0"}));
    // Both levels have left the running stack.
    EXPECT_TRUE(qvdcl::running_dialogs().empty());
}

TEST_F(DclRuntime, RunningOutOrTerminatingClosesEveryLevel) {
    sds_hdlg h = open();
    dlg_action_tile(h, L"blayer", open_inner);
    // The script ends inside the inner dialog, and both levels close with 0.
    EXPECT_EQ(run(h, {L"<click blayer>"}), 0);
    EXPECT_EQ(g_inner_status, 0);

    g_inner_status = -1;
    h = open();
    dlg_action_tile(h, L"blayer", open_inner_then_terminate);
    dlg_action_tile(h, L"accept", close_with_1);
    // The inner accept terminates both levels, so the outer close_with_1 never runs and the last
    // line stays unread.
    EXPECT_EQ(run(h, {L"<click blayer>", L"<click accept>", L"<click accept>"}), 0);
    EXPECT_EQ(g_inner_status, 0);
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(DclRuntime, FinishedHandlesAreRefused) {
    sds_hdlg h = open();
    dlg_action_tile(h, L"accept", close_with_1);
    // Once a dialog has run, its handle refuses start, set and done.
    EXPECT_EQ(run(h, {L"<click accept>"}), 1);
    int status = -1;
    EXPECT_EQ(dlg_start_dialog(h, &status), RTERROR);
    EXPECT_EQ(dlg_set_tile(h, L"prof", L"1"), RTERROR);
    EXPECT_EQ(dlg_done_dialog(h, 1), RTERROR);

    h = open();
    ASSERT_EQ(dlg_done_dialog(h, 7), RTNORM);  // closed before it was shown
    // A done call before start makes start return that status at once, reading no line.
    EXPECT_EQ(run(h, {L"<click accept>"}), 7);
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(DclRuntime, PicturesWhenAsked) {
    fs::path pictures = root_ / "pictures";
    ::setenv("QV_DIALOG_PICTURES", pictures.c_str(), 1);
    sds_hdlg h = open();
    dlg_start_list(h, L"lista", SDS_LIST_APPEND, 0);
    // Markup characters in an item must come out escaped in the SVG.
    dlg_add_list(L"Lavabo & <Suíte>");
    dlg_end_list();
    run(h, {L"<tile prof=61.5>", L"<tile lista=3>", L"<click accept>"});
    ::unsetenv("QV_DIALOG_PICTURES");
    ASSERT_TRUE(fs::exists(pictures / "main-1.svg"));
    ASSERT_TRUE(fs::exists(pictures / "main-2.svg"));
    std::ifstream in(pictures / "main-2.svg");
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("61.5"), std::string::npos);
    EXPECT_NE(svg.find("Lavabo &amp; &lt;Suíte&gt;"), std::string::npos);
    EXPECT_NE(svg.find("Profundidade:"), std::string::npos);

    // Any dialog of a file can be drawn without running it.
    std::wstring error;
    EXPECT_TRUE(qvdcl::write_dcl_dialog_svg(L"C:/Dlg/main.dcl", L"glayer", pictures / "glayer.svg", &error));
    EXPECT_TRUE(fs::exists(pictures / "glayer.svg"));
    // solo is a button, not a dialog, so drawing fails with a message in error.
    EXPECT_FALSE(qvdcl::write_dcl_dialog_svg(L"C:/Dlg/main.dcl", L"solo", pictures / "solo.svg", &error));
    EXPECT_NE(error.find(L"no dialog \"solo\""), std::wstring::npos);
}

TEST_F(DclRuntime, TextFormAtTheConsole) {
    // The hook gets a callable that builds the text form; calling it at once keeps the form as it
    // stood at each read.
    qvdcl::io().show = [this](const std::function<std::wstring()>& form) { shown_.push_back(form()); };
    sds_hdlg h = open();
    dlg_mode_tile(h, L"help", SDS_MODE_DISABLE);
    run(h, {L"<click mm>", L"<click cancel>"});
    ASSERT_EQ(shown_.size(), 2u);  // before each line read
    const std::wstring& first = shown_[0];
    // Each tile shows its label, value, key in brackets and the line that acts on it; a chosen
    // radio is (*), list items are numbered from 0, and disabled tiles say so.
    for (const wchar_t* part : {L"Dialog \"Teste\" (main)", L"(*) Centímetros [cm]  <click cm>",
                                L"edit \"Profundidade:\" = \"58.0\" [prof]  <tile prof=...>", L"1  Banheiro",
                                L"[ OK ] [accept]  <click accept>", L"[help]  (disabled)"}) {
        EXPECT_NE(first.find(part), std::wstring::npos) << qvhost::to_utf8(part) << "\n" << qvhost::to_utf8(first);
    }
    // After <click mm> the second form shows mm chosen.
    EXPECT_NE(shown_[1].find(L"(*) Milímetros [mm]"), std::wstring::npos);
}

// With its defaults the module answers from the session: its script, its drive C: and its
// transcript.
TEST_F(DclRuntime, DrivenThroughTheSession) {
    // The defaults take the script, the C: drive and the transcript from the session instead of
    // the fixture's lambdas.
    qvdcl::reset_io();
    qvhost::set_echo(false);
    // Maps C: to root_, so C:/Dlg/main.dcl finds the file SetUp wrote.
    qvhost::set_drive(L'C', root_);
    fs::path transcript = root_ / "t.jsonl";
    ASSERT_TRUE(qvhost::open_transcript(transcript));
    // olá is no act, so its message is printed and also lands in the transcript.
    qvhost::use_script({L"<click me>", L"olá", L"<click accept>", L"<click cancel>"});
    int id = load();
    sds_hdlg h = nullptr;
    ASSERT_EQ(dlg_new_dialog(L"main", id, nullptr, &h), RTNORM);
    dlg_action_tile(h, L"me", record);
    int status = -1;
    ASSERT_EQ(dlg_start_dialog(h, &status), RTNORM);
    qvhost::close_transcript();
    EXPECT_EQ(status, 1);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].key, L"me");
    std::ifstream in(transcript);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto has = [&](const std::string& part) {
        for (const std::string& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    };
    // Events are written as JSON lines, with status a string while open and a number once closed.
    EXPECT_TRUE(has(R"({"event":"dialog","file":"C:/Dlg/main.dcl","name":"main","status":"open"})"));
    EXPECT_TRUE(has(R"({"event":"dialog","file":"C:/Dlg/main.dcl","name":"main","status":1})"));
    EXPECT_TRUE(has(R"("kind":"click","value":"me")"));
    EXPECT_TRUE(has("dialog open: expected <tile ...> or <click ...>"));
    // The dialog stopped at accept, so the session's script still holds the cancel line.
    EXPECT_EQ(qvhost::next_input_line(), std::optional<std::wstring>(L"<click cancel>"));
}

}  // namespace
