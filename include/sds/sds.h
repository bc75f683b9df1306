// The host interface the plug-in is written against.
//
// Everything the plug-in needs from its CAD host goes through this header:
// result buffers, status codes, the sds_* and dlg_* calls, and the handful of
// Windows calls the plug-in makes (message box, shell open, opening a file by
// its Windows path). On Windows these come from the host program; here the
// stand-in host library (libqvhost) provides them.
//
// Strings are wide (wchar_t). Format strings given to sds_printf follow the
// Windows wide convention: "%s" takes a wide string and "%c" a wide character.
#pragma once

#include <cstdint>
#include <cstdio>

#include <cwchar>

// QV_HOST_API marks a call the host provides; QV_EXPORT a function a library gives to others
// (the plug-in's entry point, the host's definitions of its calls). On Windows the host's calls
// are imported by the plug-in and exported by the host (built with QV_HOST_BUILD).
#if defined(_WIN32)
#if defined(QV_HOST_BUILD)
#define QV_HOST_API extern "C" __declspec(dllexport)
#else
#define QV_HOST_API extern "C" __declspec(dllimport)
#endif
#define QV_EXPORT extern "C" __declspec(dllexport)
#define QV_CALLBACK __cdecl
#else
#define QV_HOST_API extern "C" __attribute__((visibility("default")))
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
#define QV_CALLBACK
#endif

// The plug-in's one exported function: the host calls it with a message code (C calling
// convention, undecorated name).
typedef int(QV_CALLBACK* QvEntryPoint)(unsigned message);
QV_EXPORT int QV_CALLBACK icrxEntryPoint(unsigned message);

// ---------------------------------------------------------------- status codes
enum : int {
    RTNORM = 5100,   // normal result
    RTNONE = 5000,   // no result / end of a list given to sds_buildlist, sds_command
    RTERROR = -5001, // error
    RTCAN = -5002,   // cancelled by the user (Esc)
    RTREJ = -5003,   // request rejected by the host
    RTFAIL = -5004,  // link failure
    RTKWORD = -5005, // the user typed a keyword (read it with sds_getinput)
    RTINPUTTRUNCATED = -5008,
};

// ---------------------------------------------------------- result buffer types
enum : short {
    RTREAL = 5001,
    RTPOINT = 5002,   // 2D point
    RTSHORT = 5003,
    RTANG = 5004,
    RTSTR = 5005,
    RTENAME = 5006,
    RTPICKS = 5007,   // selection set
    RTORINT = 5008,
    RT3DPOINT = 5009,
    RTLONG = 5010,
    RTVOID = 5014,
    RTLB = 5016,      // list begin
    RTLE = 5017,      // list end
    RTDOTE = 5018,    // dot (dotted pair)
    RTNIL = 5019,
    RTDXF0 = 5020,    // entity type (DXF group 0)
    RTT = 5021,
    RTRESBUF = 5023,
};

typedef double sds_real;
typedef sds_real sds_point[3];
typedef int64_t sds_name[2];
typedef sds_real sds_matrix[4][4];

struct sds_binary {
    short clen;
    char* buf;
};

union sds_u_val {
    sds_real rreal;
    sds_real rpoint[3];
    short rint;
    wchar_t* rstring;
    int64_t rlname[2];
    int32_t rlong;
    int64_t rint64;
    sds_binary rbinary;
};

struct sds_resbuf {
    sds_resbuf* rbnext;
    short restype;
    sds_u_val resval;
};

// ------------------------------------------------------------------ commands
QV_HOST_API int sds_defun(const wchar_t* name, int code);
QV_HOST_API int sds_undef(const wchar_t* name, int code);
QV_HOST_API int sds_getfuncode();
QV_HOST_API sds_resbuf* sds_getargs();  // caller releases with sds_relrb
QV_HOST_API int sds_retvoid();
QV_HOST_API int sds_retnil();
QV_HOST_API int sds_rett();
QV_HOST_API int sds_retint(int value);
QV_HOST_API int sds_retreal(sds_real value);
QV_HOST_API int sds_retstr(const wchar_t* value);
QV_HOST_API int sds_retpoint(const sds_point value);
QV_HOST_API int sds_retlist(const sds_resbuf* list);
QV_HOST_API int sds_regapp(const wchar_t* app);

// --------------------------------------------------------------------- input
// initget bits
enum : int {
    RSG_NONULL = 1,    // refuse an empty answer
    RSG_NOZERO = 2,    // refuse zero
    RSG_NONEG = 4,     // refuse negative numbers
    RSG_NOLIM = 8,     // ignore the drawing limits
    RSG_DASH = 32,     // rubber band drawn dashed (display only)
    RSG_2D = 64,       // distances ignore Z
    RSG_OTHER = 128,   // arbitrary input is returned as a keyword
};

QV_HOST_API int sds_initget(int flags, const wchar_t* keywords);
QV_HOST_API int sds_getpoint(const sds_point base, const wchar_t* prompt, sds_point result);
QV_HOST_API int sds_getcorner(const sds_point base, const wchar_t* prompt, sds_point result);
QV_HOST_API int sds_getreal(const wchar_t* prompt, sds_real* result);
QV_HOST_API int sds_getint(const wchar_t* prompt, int* result);
QV_HOST_API int sds_getdist(const sds_point base, const wchar_t* prompt, sds_real* result);
QV_HOST_API int sds_getangle(const sds_point base, const wchar_t* prompt, sds_real* result);
QV_HOST_API int sds_getorient(const sds_point base, const wchar_t* prompt, sds_real* result);
// cronly != 0 lets the answer hold spaces. len is the size of result in characters.
QV_HOST_API int sds_getstring(int cronly, const wchar_t* prompt, wchar_t* result, int len);
QV_HOST_API int sds_getkword(const wchar_t* prompt, wchar_t* result, int len);
// The keyword or arbitrary text of the last RTKWORD answer.
QV_HOST_API int sds_getinput(wchar_t* result, int len);
// flags: 1 save dialog; result receives the chosen path as an RTSTR (caller frees its string
// with sds_relrb-style release: result->resval.rstring is allocated by the host, free with sds_freestr).
QV_HOST_API int sds_getfiled(const wchar_t* title, const wchar_t* defname, const wchar_t* ext, int flags,
                           sds_resbuf* result);
QV_HOST_API int sds_entsel(const wchar_t* prompt, sds_name entity, sds_point picked);

// -------------------------------------------------------------------- output
QV_HOST_API int sds_printf(const wchar_t* format, ...);
QV_HOST_API int sds_prompt(const wchar_t* text);
QV_HOST_API int sds_grdraw(const sds_point from, const sds_point to, int color, int highlight);
QV_HOST_API int sds_redraw(const sds_name entity, int mode);
QV_HOST_API int sds_textbox(const sds_resbuf* text_entity, sds_point lower_left, sds_point upper_right);

// ------------------------------------------------------------------ entities
QV_HOST_API sds_resbuf* sds_buildlist(int type, ...);  // (type, value) pairs ended by 0 or RTNONE
QV_HOST_API sds_resbuf* sds_newrb(int type);
QV_HOST_API int sds_relrb(sds_resbuf* list);
QV_HOST_API void sds_freestr(wchar_t* text);  // a string the host allocated outside a list
QV_HOST_API int sds_entmake(const sds_resbuf* list);
QV_HOST_API int sds_entmakex(const sds_resbuf* list, sds_name result);
QV_HOST_API sds_resbuf* sds_entget(const sds_name entity);
QV_HOST_API sds_resbuf* sds_entgetx(const sds_name entity, const sds_resbuf* apps);
QV_HOST_API int sds_entmod(const sds_resbuf* list);
QV_HOST_API int sds_entupd(const sds_name entity);
QV_HOST_API int sds_entdel(const sds_name entity);
QV_HOST_API int sds_entlast(sds_name result);
QV_HOST_API int sds_entnext(const sds_name entity, sds_name result);  // entity null: the first
QV_HOST_API int sds_handent(const wchar_t* handle, sds_name result);
QV_HOST_API sds_resbuf* sds_tblsearch(const wchar_t* table, const wchar_t* name, int setnext);
QV_HOST_API sds_resbuf* sds_tblnext(const wchar_t* table, int rewind);
QV_HOST_API int sds_tblobjname(const wchar_t* table, const wchar_t* name, sds_name result);

// Selection. mode: null (ask the user), L"X", L"F", L"W", L"C", L"L", L"P", L":S" (single).
// pt1/pt2: points for W and C; for F pt1 is a list of RTPOINT/RT3DPOINT buffers.
QV_HOST_API int sds_ssget(const wchar_t* mode, const void* pt1, const void* pt2, const sds_resbuf* filter,
                        sds_name result);
QV_HOST_API int sds_sslength(const sds_name set, long* length);
QV_HOST_API int sds_ssname(const sds_name set, long index, sds_name entity);
QV_HOST_API int sds_ssadd(const sds_name entity, const sds_name set, sds_name result);
QV_HOST_API int sds_ssdel(const sds_name entity, const sds_name set);
QV_HOST_API int sds_ssmemb(const sds_name entity, const sds_name set);
QV_HOST_API int sds_ssfree(sds_name set);

// --------------------------------------------------------------------- other
QV_HOST_API int sds_getvar(const wchar_t* name, sds_resbuf* result);  // string results: free with sds_freestr
QV_HOST_API int sds_setvar(const wchar_t* name, const sds_resbuf* value);
QV_HOST_API int sds_getsym(const wchar_t* name, sds_resbuf** value);  // caller releases with sds_relrb
QV_HOST_API int sds_putsym(const wchar_t* name, const sds_resbuf* value);
QV_HOST_API int sds_command(int type, ...);  // (type, value) pairs ended by 0 or RTNONE
QV_HOST_API int sds_cmd(const sds_resbuf* args);
QV_HOST_API int sds_sendmessage(const wchar_t* lisp);
QV_HOST_API int sds_polar(const sds_point from, sds_real angle, sds_real distance, sds_point result);
QV_HOST_API sds_real sds_angle(const sds_point from, const sds_point to);
QV_HOST_API sds_real sds_distance(const sds_point from, const sds_point to);
// teston != 0: both segments bounded. Returns RTNORM with the intersection, RTNONE when there is none.
QV_HOST_API int sds_inters(const sds_point a1, const sds_point a2, const sds_point b1, const sds_point b2,
                         int teston, sds_point result);
// unit: -1 (DIMZIN-aware default LUNITS), 1 scientific, 2 decimal, 3 engineering, 4 architectural,
// 5 fractional. prec: decimals, -1 for LUPREC. len: size of result in characters.
QV_HOST_API int sds_rtos(sds_real value, int unit, int prec, wchar_t* result, int len);
QV_HOST_API int sds_angtos(sds_real angle, int unit, int prec, wchar_t* result, int len);
QV_HOST_API int sds_distof(const wchar_t* text, int unit, sds_real* result);
QV_HOST_API int sds_wcmatch(const wchar_t* text, const wchar_t* pattern);  // RTNORM on a match, else RTERROR
QV_HOST_API int sds_tolower(int ch);
QV_HOST_API int sds_toupper(int ch);
QV_HOST_API wchar_t* sds_xstrcase(wchar_t* text);  // upper-cases in place
QV_HOST_API int sds_findfile(const wchar_t* name, wchar_t* result, int len);
QV_HOST_API int sds_alert(const wchar_t* text);

// ------------------------------------------------------------------- dialogs
typedef void* sds_hdlg;
typedef void* sds_htile;

struct sds_callback_packet {
    sds_hdlg dialog;
    sds_htile tile;
    wchar_t* value;
    void* client_data;
    int reason;
    long x, y;
};
typedef void (*CLIENTFUNC)(sds_callback_packet* packet);

enum : int {
    SDS_CBR_SELECT = 1,
    SDS_CBR_LOST_FOCUS = 2,
    SDS_CBR_DRAG = 3,
    SDS_CBR_DOUBLE_CLICK = 4,
};
enum : int { SDS_DLGCANCEL = 0, SDS_DLGOK = 1 };
enum : int { SDS_MODE_ENABLE = 0, SDS_MODE_DISABLE = 1, SDS_MODE_SETFOCUS = 2, SDS_MODE_SETSEL = 3,
             SDS_MODE_FLIP = 4 };
enum : int { SDS_LIST_CHANGE = 1, SDS_LIST_APPEND = 2, SDS_LIST_NEW = 3 };

QV_HOST_API int dlg_load_dialog(const wchar_t* file, int* dcl_id);
QV_HOST_API int dlg_unload_dialog(int dcl_id);
QV_HOST_API int dlg_new_dialog(const wchar_t* name, int dcl_id, CLIENTFUNC default_action, sds_hdlg* hdlg);
QV_HOST_API int dlg_start_dialog(sds_hdlg hdlg, int* status);
QV_HOST_API int dlg_done_dialog(sds_hdlg hdlg, int status);
QV_HOST_API int dlg_term_dialog();
QV_HOST_API int dlg_set_tile(sds_hdlg hdlg, const wchar_t* key, const wchar_t* value);
QV_HOST_API int dlg_get_tile(sds_hdlg hdlg, const wchar_t* key, wchar_t* value, int len);
QV_HOST_API int dlg_action_tile(sds_hdlg hdlg, const wchar_t* key, CLIENTFUNC action);
QV_HOST_API int dlg_mode_tile(sds_hdlg hdlg, const wchar_t* key, int mode);
QV_HOST_API int dlg_get_attr_string(sds_htile tile, const wchar_t* attr, wchar_t* value, int len);
QV_HOST_API int dlg_get_attr(sds_hdlg hdlg, const wchar_t* key, const wchar_t* attr, wchar_t* value, int len);
QV_HOST_API int dlg_client_data_tile(sds_hdlg hdlg, const wchar_t* key, void* data);
QV_HOST_API int dlg_start_list(sds_hdlg hdlg, const wchar_t* key, int operation, int index);
QV_HOST_API int dlg_add_list(const wchar_t* item);
QV_HOST_API int dlg_end_list();
QV_HOST_API int dlg_get_list_string(sds_hdlg hdlg, const wchar_t* key, wchar_t* value, int len, int index);
QV_HOST_API int dlg_dimensions_tile(sds_hdlg hdlg, const wchar_t* key, short* width, short* height);
QV_HOST_API int dlg_start_image(sds_hdlg hdlg, const wchar_t* key);
QV_HOST_API int dlg_fill_image(int x, int y, int width, int height, int color);
QV_HOST_API int dlg_vector_image(int x1, int y1, int x2, int y2, int color);
QV_HOST_API int dlg_slide_image(int x, int y, int width, int height, const wchar_t* slide);
QV_HOST_API int dlg_end_image();

// ------------------------------------------------------------- Windows calls
// Message box flags and answers, with the values Windows gives them.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON2 = 0x100, MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
    MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

typedef void* HWND;
typedef void* HINSTANCE;
#if defined(_WIN32) && defined(QV_SYSTEM_WINCALLS)
// The shipping library: Windows' own calls (user32, shell32 and the C runtime, whose <cstdio> and
// <cwchar> already declare _wfopen, _wmkdir, _wremove and _wrename).
extern "C" __declspec(dllimport) int __stdcall MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption,
                                                           unsigned flags);
extern "C" __declspec(dllimport) HINSTANCE __stdcall ShellExecuteW(HWND owner, const wchar_t* operation,
                                                                   const wchar_t* file, const wchar_t* parameters,
                                                                   const wchar_t* directory, int show);
#else
// The stand-in host's calls, which record what the plug-in asked for in the transcript.
#if defined(_WIN32)
// The C runtime owns the names of the file calls, so the stand-in host's are linked under
// names of their own; the plug-in still writes _wfopen and the others.
#include <direct.h>
#include <io.h>
#define _wfopen qvhost_wfopen
#define _wmkdir qvhost_wmkdir
#define _wremove qvhost_wremove
#define _wrename qvhost_wrename
#endif
QV_HOST_API int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned flags);
// Returns a value above 32 on success, as Windows does.
QV_HOST_API HINSTANCE ShellExecuteW(HWND owner, const wchar_t* operation, const wchar_t* file,
                                    const wchar_t* parameters, const wchar_t* directory, int show);
// Opens a file by its Windows path ("C:/Quintavelo/Dat/x.txt", any case, / or \).
QV_HOST_API FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
// Creates a folder by its Windows path; 0 on success.
QV_HOST_API int _wmkdir(const wchar_t* path);
// Removes / renames a file by its Windows path; 0 on success.
QV_HOST_API int _wremove(const wchar_t* path);
QV_HOST_API int _wrename(const wchar_t* from, const wchar_t* to);
#endif
