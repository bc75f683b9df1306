// The stair plan settings the pesc dialog keeps, and the drawing routines of its four types.
#pragma once

#include <string>

#include "sds/sds.h"

struct StairPlanSettings {
    std::wstring type = L"1";       // "1" ... "4"
    std::wstring numbering = L"1";  // "1" writes step numbers
    std::wstring first = L"1";      // the first step number, as typed (up to four characters)
    std::wstring direction = L"1";  // "1" up ("Sobe"), "0" down ("Desce")
    long treads = 8;                // N, treads per flight
    double width = 120.0;           // lg, flight width and landing side
    double tread = 27.5;            // t, tread depth
    long middle_treads = 2;         // N2, middle flight of type 4
};

extern StairPlanSettings stair_plan;

// Layers of the stair plan.
constexpr const wchar_t* kStairOutline = L"Pen1";
constexpr const wchar_t* kStairText = L"Texto";
constexpr const wchar_t* kStairRail = L"Telmora-Guarda-Corpo";
constexpr const wchar_t* kStairCore = L"Alvenaria";

// The direction word, "Sobe" or "Desce".
const wchar_t* stair_word();

void draw_stair_straight(const sds_point start);      // type 1
void draw_stair_right_angle(const sds_point start);   // type 2
void draw_stair_parallel(const sds_point start);      // type 3
void draw_stair_three_flights(const sds_point start); // type 4
