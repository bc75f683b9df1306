// Móveis de escritório Giroflex: listas G1.txt a G5.txt; "l6" fica livre para uma sexta lista.
giroflex : dialog {
    label = "Quintavelo - Móveis Giroflex";
    : row {
        : boxed_column { label = "Cadeiras"; : list_box { key = "l1"; width = 26; height = 9; } }
        : boxed_column { label = "Poltronas e sofás"; : list_box { key = "l2"; width = 26; height = 9; } }
        : boxed_column { label = "Mesas"; : list_box { key = "l3"; width = 26; height = 9; } }
    }
    : row {
        : boxed_column { label = "Armários"; : list_box { key = "l4"; width = 26; height = 9; } }
        : boxed_column { label = "Estações de trabalho"; : list_box { key = "l5"; width = 26; height = 9; } }
        : boxed_column { label = "Outros"; : list_box { key = "l6"; width = 26; height = 9; } }
    }
    : row {
        : boxed_column {
            label = "Visualização";
            : image { key = "i"; width = 30; height = 11; fixed_width = true; fixed_height = true; color = 0; }
        }
        : column {
            : boxed_column {
                label = "Bloco escolhido";
                : text { key = "coluna"; width = 40; value = ""; }
                : text { key = "bloco"; width = 40; value = ""; }
            }
            : boxed_radio_row {
                label = "Unidade do desenho";
                : radio_button { key = "10.0"; label = "Milímetros"; }
                : radio_button { key = "1.0"; label = "Centímetros"; }
                : radio_button { key = "0.01"; label = "Metros"; }
            }
        }
    }
    spacer;
    ok_cancel_help;
}
