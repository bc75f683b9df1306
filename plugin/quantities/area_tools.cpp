// barea, tarea: area labels in square metres; sarea: the sum of the drawing's area labels;
// somat: the sum of selected numeric texts.
#include <cmath>
#include <cwchar>
#include <string>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "quantities/quantities.h"
#include "quantities/report_text.h"

namespace {

// The unit and text height of one command's settings dialog. barea and tarea each keep their own.
struct AreaSettings {
    // The key of the chosen unit tile, which is also the tile's name. Twelve characters fit
    // "Centímetros" and its terminator.
    wchar_t unit_key[12];
    double height;
};

AreaSettings barea_settings = {L"Centímetros", 10.0};
AreaSettings tarea_settings = {L"Centímetros", 10.0};
// Set when a dialog opens, so the shared callbacks change either barea's or tarea's settings.
AreaSettings* editing = nullptr;  // the settings the open dialog changes
// The topic the help button opens; it is set together with editing.
const wchar_t* help_topic = nullptr;

const wchar_t* const kUnitKeys[] = {L"Milímetros", L"Centímetros", L"MEtros"};

// Square drawing units to square metres, and the decimals written.
struct Conversion {
    double divisor;
    int decimals;
};

Conversion conversion_of(const wchar_t* unit_key) {
    // Millimetres: 2,500,000 / 1,000,000 = 2.5 square metres, written with five decimals.
    if (std::wcscmp(unit_key, L"Milímetros") == 0) return {1000000.0, 5};
    if (std::wcscmp(unit_key, L"Centímetros") == 0) return {10000.0, 4};
    // Any other key, here MEtros, counts as metres: no division and three decimals.
    return {1.0, 3};
}

void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[12] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 12) != RTNORM) return;
    // At most 11 characters are copied, and the last slot is always a terminator.
    std::wcsncpy(editing->unit_key, key, 11);
    editing->unit_key[11] = 0;
}

void help_clicked(sds_callback_packet*) { open_help_topic(help_topic); }

void accept_clicked(sds_callback_packet* packet) {
    wchar_t text[32] = {0};
    dlg_get_tile(packet->dialog, L"hfonte", text, 32);
    double height = parse_real(text);
    // An infinite height is no height either; a text of it could not be drawn.
    if (height > 0 && std::isfinite(height)) {
        editing->height = height;
        dlg_done_dialog(packet->dialog, 1);
        return;
    }
    // The dialog stays open after this error so the height can be corrected.
    error_box(L"Erro:\n\n\tAltura da fonte tem que ser maior que zero!");
}

// The settings dialog both commands open first; false when the command should end.
bool settings_dialog(AreaSettings& settings, const wchar_t* topic) {
    // The stored height is shown with one decimal.
    std::wstring height = decimal_text(settings.height, 1);
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"tarea"}, [&](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"hfonte", height.c_str());
        // The unit key is also a tile name, so this marks the remembered unit.
        dlg_set_tile(dialog, settings.unit_key, L"1");
        editing = &settings;
        help_topic = topic;
        for (const wchar_t* key : kUnitKeys) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"help", help_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    // A dialog that cannot be loaded ends the command without a message here.
    if (status == kDialogFileFailed) return false;
    if (status == kDialogMissing) return false;
    editing = nullptr;
    // Status 0 is a cancel; any other status counts as accepted.
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// The label of one measured area, on layer "Texto".
bool make_area_label(const std::wstring& text, const sds_point at, double height) {
    sds_point extrusion = {0.0, 0.0, 100.0};
    // Group 8 puts the text on layer Texto whatever the current layer is. Groups 71, 72 and 73 set
    // the generation flags and both alignments to zero, so the text starts at the given point.
    ResbufPtr list(sds_buildlist(RTDXF0, L"TEXT", 1, text.c_str(), 8, L"Texto", 10, at, 40, height, 50, 0.0,
                                 71, 0, 72, 0, 73, 0, 210, extrusion, RTNONE));
    return list && sds_entmake(list.get()) == RTNORM;
}

bool read_area(double* area) {
    sds_resbuf rb{};
    if (sds_getvar(L"AREA", &rb) != RTNORM) return false;
    // AREA may come back as a real or a short. Other types fail, and a string result is freed
    // first.
    if (rb.restype == RTREAL) *area = rb.resval.rreal;
    else if (rb.restype == RTSHORT) *area = rb.resval.rint;
    else {
        if (rb.restype == RTSTR && rb.resval.rstring) sds_freestr(rb.resval.rstring);
        return false;
    }
    return true;
}

}  // namespace

void cmd_barea(const Command&) {
    if (!settings_dialog(barea_settings, L"Barea")) return;
    Conversion conv = conversion_of(barea_settings.unit_key);
    const wchar_t* prompt = L"\n-> Clique no interior da área a calcular : ";
    bool layer_switched = false;
    std::wstring previous_layer;
    sds_point at;
    // Each picked point labels one area; Enter or any other non-normal input ends the loop.
    while (sds_getpoint(nullptr, prompt, at) == RTNORM) {
        // The POINT marker is the newest entity before BOUNDARY runs. If entlast still returns it
        // afterwards, no boundary was made.
        if (sds_command(RTSTR, L"POINT", RT3DPOINT, at, RTNONE) != RTNORM) break;
        sds_name marker;
        if (sds_entlast(marker) != RTNORM) break;
        // The layers are made and the current layer is saved only on the first point, so it is
        // restored once at the end.
        if (!layer_switched) {
            ensure_layer(L"Áreas", 1);
            ensure_layer(L"Texto", 251);
            previous_layer = get_string_var(L"CLAYER");
            set_string_var(L"CLAYER", L"Áreas");
            layer_switched = true;
        }
        // The boundary outline stays in the drawing on layer Áreas.
        sds_command(RTSTR, L"-BOUNDARY", RT3DPOINT, at, RTSTR, L"", RTNONE);
        sds_name boundary;
        if (sds_entlast(boundary) != RTNORM || same_entity(boundary, marker)) {
            sds_printf(L"\n-> Erro: não foi possível criar o 'boundary'...");
        } else {
            double area = 0;
            if (sds_command(RTSTR, L"_.AREA", RTSTR, L"_ENTITY", RTENAME, boundary, RTNONE) == RTNORM &&
                read_area(&area)) {
                // 250,000 with centimetres gives 250000 / 10000 = 25, written with four decimals
                // and then m2.
                std::wstring text = decimal_text(area / conv.divisor, conv.decimals) + L"m2";
                make_area_label(text, at, barea_settings.height);
            }
        }
        // The marker is deleted whether or not a boundary was found.
        sds_entdel(marker);
    }
    if (layer_switched && !previous_layer.empty()) set_string_var(L"CLAYER", previous_layer.c_str());
}

void cmd_tarea(const Command&) {
    if (!settings_dialog(tarea_settings, L"Areaent")) return;
    Conversion conv = conversion_of(tarea_settings.unit_key);
    // The same divisor is applied as a product. With centimetres, a circle of radius 100 and area
    // 31,415.9 becomes 3.14159.
    double factor = conv.divisor == 1000000.0 ? 0.000001 : conv.divisor == 10000.0 ? 0.0001 : 1.0;
    sds_printf(L"\n");
    bool layer_made = false;
    for (;;) {
        sds_name picked;
        sds_point where;
        // The \r returns the prompt to the start of its line on each pass; Enter or anything other
        // than a pick ends the loop.
        if (sds_entsel(L"\r-> Selecione entidade para extrair a área (enter para encerrar ) : ", picked, where) !=
            RTNORM)
            break;
        int kind = entity_kind(picked);
        // Only circles and the two polyline kinds are measured; any other entity prints an error
        // and asks again.
        if (kind != KIND_CIRCLE && kind != KIND_POLYLINE && kind != KIND_LWPOLYLINE) {
            sds_printf(L"\n-> Erro: entidades validas são Circle, Polyline e LwPolyline...");
            continue;
        }
        double area = 0;
        if (sds_command(RTSTR, L"_.AREA", RTSTR, L"_ENTITY", RTENAME, picked, RTNONE) != RTNORM || !read_area(&area))
            continue;
        area *= factor;
        sds_point at;
        if (sds_getpoint(nullptr, L"\n-> Clique ponto para inserção do resultado : ", at) != RTNORM) {
            // Without a placement point, the converted area is only printed and the next entity
            // can be picked.
            sds_printf(L"\n-> Área = %fm2, ponto para inserção do resultado não fornecido...", area);
            continue;
        }
        std::wstring text = decimal_text(area, conv.decimals) + L"m2";
        if (!layer_made) {
            ensure_layer(L"Texto", 251);
            layer_made = true;
        }
        make_area_label(text, at, tarea_settings.height);
    }
    sds_printf(L"\n-> Encerrado...");
}

void cmd_sarea(const Command&) {
    // # matches one digit and * matches anything, so a label must start with a digit and end in a
    // square-unit suffix. -4 <OR and OR> group the six patterns, and group 8 keeps only layer
    // Texto.
    ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", -4, L"<OR", 1, L"#*m2", 1, L"#*M2", 1, L"#*cm2", 1, L"#*CM2", 1,
                                   L"#*mm2", 1, L"#*MM2", -4, L"OR>", 8, L"Texto", RTNONE));
    SelectionSet found;
    long count = 0;
    if (filter && sds_ssget(L"X", nullptr, nullptr, filter.get(), found.name) == RTNORM) {
        found.held = true;
        // A failed length counts as nothing found.
        if (sds_sslength(found.name, &count) != RTNORM) count = 0;
    }
    if (count <= 0) {
        error_box(L"Atenção:\t\n\nTextos de áreas válidos não encontrados neste desenho...");
        return;
    }
    // Every label counts in square metres: 100cm2 adds 0.01, not 100.
    double sum = 0;
    for (long i = 0; i < count; ++i) {
        sds_name text;
        if (sds_ssname(found.name, i, text) != RTNORM) continue;
        ResbufPtr data(sds_entget(text));
        sum += area_text_value(entity_text(data.get(), 50));
    }
    std::wstring total = decimal_text(sum, 3);
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto para escrever o resultado : ", at) == RTNORM) {
        std::wstring label = L"Área total encontrada = " + total + L"m2";
        // The total is written at a fixed height of 12.5 on the current layer, unlike the area
        // labels.
        ResbufPtr list(sds_buildlist(RTDXF0, L"TEXT", 1, label.c_str(), 10, at, 40, 12.5, 50, 0.0, RTNONE));
        if (list) sds_entmake(list.get());
    } else {
        // Without a point, the total is shown in a message box instead.
        std::wstring message = L"Resultado:\t\n\nSoma dos textos de áreas válidos encontrados = " + total;
        error_box(message.c_str());
    }
}

void cmd_somat(const Command&) {
    // Only TEXT whose value starts with a digit can be selected.
    ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", 1, L"#*", RTNONE));
    SelectionSet chosen;
    long count = 0;
    // A null mode lets the user pick the texts.
    if (filter && sds_ssget(nullptr, nullptr, nullptr, filter.get(), chosen.name) == RTNORM) {
        chosen.held = true;
        if (sds_sslength(chosen.name, &count) != RTNORM) count = 0;
    }
    if (count <= 0) {
        sds_printf(L"\n-> Nenhum texto selecionado...");
        return;
    }
    double sum = 0;
    for (long i = 0; i < count; ++i) {
        sds_name text;
        if (sds_ssname(chosen.name, i, text) != RTNORM) continue;
        ResbufPtr data(sds_entget(text));
        // Each text counts by parse_real alone, with no unit conversion.
        sum += parse_real(entity_text(data.get(), 50).c_str());
    }
    std::wstring how_many = std::to_wstring(count);
    // The sum is written with eight decimals.
    std::wstring total = decimal_text(sum, 8);
    sds_printf(L"\n-> Resultado da soma de %s textos numéricos = [  %s  ]", how_many.c_str(), total.c_str());
}
