// Banheiros e quartos: layouts de banheiros (lban) e camas (suite, twin, single).

// Layouts de banheiros: o esquema do layout escolhido.
lban : dialog {
    label = "Quintavelo - Layouts de Banheiros";
    : row {
        : boxed_radio_column {
            label = "Layout";
            : radio_button { key = "1"; label = "Layout 1"; }
            : radio_button { key = "2"; label = "Layout 2"; }
            : radio_button { key = "3"; label = "Layout 3"; }
            : radio_button { key = "4"; label = "Layout 4"; }
            : radio_button { key = "5"; label = "Layout 5"; }
        }
        : boxed_column {
            label = "Esquema";
            : image { key = "i"; width = 40; height = 12; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Camas: medidas da cama, do criado-mudo e do móvel em L, e a escala do desenho.
boxe2 : dialog {
    label = "Quintavelo - Camas";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i"; width = 36; height = 12; fixed_width = true; fixed_height = true; color = 0; }
            : text { key = "distancia"; width = 36; }
        }
        : column {
            : boxed_column {
                label = "Medidas (centímetros)";
                : edit_box { key = "a"; label = "A - Largura da cama:"; edit_width = 8; edit_limit = 49; }
                : edit_box { key = "b"; label = "B - Comprimento da cama:"; edit_width = 8; edit_limit = 49; }
                : edit_box { key = "c"; label = "C - Criado-mudo:"; edit_width = 8; edit_limit = 49; }
                : edit_box { key = "d"; label = "D - Móvel em L:"; edit_width = 8; edit_limit = 49; }
                : edit_box { key = "e"; label = "E:"; edit_width = 8; }
                : edit_box { key = "f"; label = "F:"; edit_width = 8; }
            }
            : boxed_radio_column {
                label = "Escala";
                : radio_button { key = "10.0"; label = "Milímetros"; }
                : radio_button { key = "1.0"; label = "Centímetros"; }
                : radio_button { key = "0.01"; label = "Metros"; }
            }
        }
    }
    spacer;
    ok_cancel_help;
}
