// Small routines the catalogue commands share: looking blocks and files up, image tiles,
// list files and the layer an insertion goes on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sds/sds.h"

// True when the drawing's BLOCK table holds `name`.
bool block_defined(const std::wstring& name);
// True when the host finds the file.
bool file_found(const std::wstring& path);
// What to hand to INSERT: the name when the drawing holds the block, else the file that brings it.
std::wstring insertion_name(const std::wstring& name, const std::wstring& file);

// A list entry starts with a letter (Latin letters with accents too) or a digit.
bool starts_entry(const std::wstring& text);
// The first `most` characters.
std::wstring clipped(const std::wstring& text, size_t most);
// Whole number shown in a tile ("3"), or -1 when the text is not one.
long tile_index(const wchar_t* text);

// The lines of a list file without their line ends, or nullopt when it cannot be opened.
std::optional<std::vector<std::wstring>> list_file_lines(const wchar_t* path);

// Image tiles: cleared with colour 188 and framed; or a slide shown over the whole tile.
void clear_image_tile(sds_hdlg dialog, const wchar_t* key, int width, int height);
void slide_image_tile(sds_hdlg dialog, const wchar_t* key, int width, int height, const std::wstring& slide);
// The tile's size as the host gives it (0 x 0 when it has none).
void image_tile_size(sds_hdlg dialog, const wchar_t* key, int& width, int& height);

// Fills a list tile with `items` (a new list).
void fill_list_tile(sds_hdlg dialog, const wchar_t* key, const std::vector<std::wstring>& items);

// The current layer's name, and making `layer` current (created with `colour` when missing).
std::wstring current_layer();
void use_layer(const wchar_t* layer, int colour);
void restore_layer(const std::wstring& layer);

// The key attribute of the tile behind a callback.
std::wstring tile_key(const sds_callback_packet* packet);

// Radians to degrees, for rotations handed to INSERT.
double degrees(double radians);
