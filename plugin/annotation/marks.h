// Marks and symbols placed on plans: conductor symbols, notes and opening markers, balloons and
// arrows, identification tags, section marks, pillar marks, box symbols and striped bands; and the
// few routines these commands share.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/command_table.h"
#include "sds/sds.h"

// ------------------------------------------------------------ commands
void cmd_cdt(const Command& entry);

void cmd_notas(const Command& entry);
void cmd_opening_marker(const Command& entry);  // arg: number x 10 + kind (1 door "P", 2 window "J")
void cmd_alte(const Command& entry);
void cmd_nal(const Command& entry);

void cmd_balao(const Command& entry);
void cmd_balaohq(const Command& entry);
void cmd_arrow(const Command& entry);        // arg: 1 head at the start, 2 head at the end
void cmd_seta0(const Command& entry);
void cmd_rcloud(const Command& entry);
void cmd_text_angle(const Command& entry);   // arg: 0, 45 or 90 degrees

void cmd_ident(const Command& entry);
void cmd_id2(const Command& entry);

void cmd_lcorte(const Command& entry);
void cmd_lcorte2(const Command& entry);
void cmd_cai(const Command& entry);
void fn_telmora_cotah(const Command& entry);

void cmd_pillar_mark(const Command& entry);  // arg: 2 starts here (nasce), 1 ends here (morre)
void cmd_caixas(const Command& entry);
void cmd_faixa(const Command& entry);

// ------------------------------------------------------------ shared
// The drawing unit for a command that needs one: runs units_dialog when none is chosen yet.
// False when there is still none (the command then ends).
bool marks_unit(double* unit);

// Whether the drawing's block table holds a block of that name.
bool block_defined(const wchar_t* name);

// Inserts a block (its name, or a drawing file) at a point, with scales and a rotation in degrees,
// then answers its attribute prompts with the values in order. A value is handed over only while
// the insertion is still asking, so a value meant for an attribute never reaches the command
// line when the block has fewer attributes (or the insertion failed); attributes beyond the
// values keep their defaults. ATTREQ and ATTDIA are set for the insertion and put back.
// True when the insertion was made.
bool insert_with_values(const wchar_t* block, const sds_point at, double x_scale, double y_scale,
                        double rotation_degrees, std::initializer_list<const wchar_t*> values);

// The first `most` characters of a text.
std::wstring first_chars(const wchar_t* text, size_t most);

// The first group of a code in an entity list, or null.
sds_resbuf* find_group(sds_resbuf* list, int code);
// Sets a real group of an entity list (appended when the list lacks it). False when it could
// not be added.
bool set_real_group(sds_resbuf* list, int code, double value);
// Sets the rotation (or the height: `code` 40) of every text of a selection set and writes each
// back; gives how many were changed.
long set_text_group(const sds_name texts, int code, double value);

// Asks for a text (spaces allowed when `spaces`); an answer longer than `most` characters is cut
// to its first `most`. Gives the host's status (RTNORM, or RTCAN on Esc).
int ask_text(bool spaces, const wchar_t* prompt, size_t most, std::wstring* answer);

// A light-weight polyline vertex: point, start and end width, bulge.
struct MarkVertex {
    double x, y;
    double start_width = 0, end_width = 0, bulge = 0;
};
// Makes an open or closed light-weight polyline on a layer; true when the host made it.
bool make_lwpolyline(const wchar_t* layer, const MarkVertex* vertices, int count, bool closed);
