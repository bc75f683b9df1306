// Block libraries: catalogue dialogs with slide previews that insert the chosen block drawing,
// the manufacturers' catalogues, the paged slide catalogue and the small inserters.
#pragma once

#include "frame/command_table.h"

// Catalogue browser of the fixture, furniture and symbol libraries; the table entry's code
// picks the catalogue.
void cmd_catalog(const Command& entry);

// Manufacturers' catalogues.
void cmd_celite(const Command& entry);
void cmd_ideal(const Command& entry);
void cmd_sasazaki(const Command& entry);
void cmd_eternit(const Command& entry);
void cmd_deca(const Command& entry);
void cmd_giroflex(const Command& entry);

// Paged slide catalogue of the whole library.
void cmd_im10(const Command& entry);

// Inserters called from menus and outside Lisp programs, and the pipe runs.
void fn_telmoraisom(const Command& entry);
void fn_i_modline(const Command& entry);
void fn_kz_tigre(const Command& entry);
void cmd_tu(const Command& entry);
