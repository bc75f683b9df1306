// Precast concrete pieces, roof pieces, plain boxes, footings and ribbed slabs: the commands, and
// the polyface-mesh tools the piece files share.
#pragma once

#include <array>
#include <vector>

#include "frame/command_table.h"
#include "sds/sds.h"

// Precast catalogue pieces, measured in centimetres whatever the drawing unit.
void cmd_pfpilar(const Command& entry);
void cmd_pfvcal(const Command& entry);
void cmd_pfvret(const Command& entry);
void cmd_pfpiso(const Command& entry);
void cmd_pftelha(const Command& entry);
void cmd_pfvx(const Command& entry);
void cmd_pfveda(const Command& entry);

// Roof truss, ridge tiles and hips.
void cmd_tesoura(const Command& entry);
void cmd_cumieira(const Command& entry);
void cmd_tacanica(const Command& entry);

// Plain boxes: pillar, beam and the Lisp function cubo3d.
void cmd_pilar3d(const Command& entry);
void cmd_viga3d(const Command& entry);
void fn_cubo3d(const Command& entry);

// Footing and ribbed slab in section.
void cmd_csapata(const Command& entry);
void cmd_claje(const Command& entry);

// ------------------------------------------------------------ mesh tools
using MeshPoint = std::array<double, 3>;
using MeshFace = std::array<int, 4>;  // vertex numbers from 1; negative: the edge from it is hidden

// A point of a cross-section: offset across the piece and height above its start point.
struct SectionPoint {
    double offset;
    double height;
};

// Hands the mesh to the host's polyface command `command` ("_.PFACE" or "PFACE"): the vertices,
// "", each face's numbers and "", a final "". True when the host made it.
bool make_polyface(const wchar_t* command, const std::vector<MeshPoint>& vertices, const MeshFace* faces,
                   size_t face_count);

// A section swept from `start` towards `end`: the section at the start (offsets to the left of
// the plan direction when `to_left`, else to the right; heights above the start), then the same
// section moved along the plan direction by the distance between the two points, so the piece
// keeps the start point's elevation.
std::vector<MeshPoint> swept_section(const sds_point start, const sds_point end, const SectionPoint* section,
                                     size_t count, bool to_left);

// Asks for the two points of a piece laid along a line; prints "\n-> Ponto inicial não
// fornecido..." or "\n-> Ponto final não fornecido..." and gives false when one is missing.
bool ask_piece_line(const wchar_t* first_prompt, const wchar_t* second_prompt, sds_point start, sds_point end);
