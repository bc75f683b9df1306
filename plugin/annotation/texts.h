// Annotation texts: room names and standard sentences, level marks and numbering, electrical
// wiring and light points, predefined text lists, the letter text files and the text tools.
#pragma once

#include <string>
#include <vector>

#include "frame/command_table.h"

void cmd_palavras(const Command& entry);
void cmd_frases(const Command& entry);
void cmd_level_marks(const Command& entry);  // arg: 0 chain in section (cnivel), 1 single mark in plan (pnivel)
void cmd_nseq(const Command& entry);
void cmd_nseql(const Command& entry);
void cmd_fel(const Command& entry);
void cmd_tel(const Command& entry);
void cmd_pluz(const Command& entry);
void cmd_fluz(const Command& entry);
void cmd_textos(const Command& entry);        // arg: 1 textos1, 2 textos2
void cmd_letter_texts(const Command& entry);  // arg: the letter, 0 for "a" to 25 for "z"
void cmd_txtin(const Command& entry);
void cmd_normo(const Command& entry);
void cmd_maiusc(const Command& entry);

// ------------------------------------------------------------ shared by these commands
// The sentences of a sentence file's lines: at most the first 500 lines, each line one sentence
// (whatever its length), lines of 2 characters or fewer left out.
std::vector<std::wstring> sentence_lines(const std::vector<std::wstring>& lines);

// The entries of a letter file's lines: up to the first empty line or the first line that
// begins with ":", at most 100.
std::vector<std::wstring> letter_file_entries(const std::vector<std::wstring>& lines);

// Upper-cases the text of an MTEXT value and leaves its formatting codes as they are: the
// backslash codes (\P, \l, \fArial|b0;, \H2.5x; ...), escaped characters (\\, \{, \}) and the
// braces of groups. Each character goes through `upper`.
std::wstring upper_mtext(const std::wstring& text, int (*upper)(int));
