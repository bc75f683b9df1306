// Portas e janelas em elevação: a porta com alizares (pelev) e os onze modelos de esquadria (a911).

pelev : dialog {
    label = "Quintavelo - Porta em elevação";
    : row {
        : column {
            : boxed_column {
                label = "Dimensões (cm)";
                : edit_box { key = "luz"; label = "Luz:"; edit_width = 8; edit_limit = 9; }
                : edit_box { key = "passagem"; label = "Passagem:"; edit_width = 8; edit_limit = 9; }
                : edit_box { key = "espala"; label = "Espala:"; edit_width = 8; edit_limit = 9; }
                : edit_box { key = "alizar"; label = "Alizar:"; edit_width = 8; edit_limit = 9; }
            }
            : boxed_row {
                label = "Modelo";
                : button { key = "modelo"; label = "Próximo"; width = 10; fixed_width = true; }
                : text { key = "tmodelo"; width = 4; }
            }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 24; height = 12; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "mm"; label = "Milímetros"; }
        : radio_button { key = "cm"; label = "Centímetros"; }
        : radio_button { key = "me"; label = "Metros"; }
    }
    spacer;
    ok_cancel_help;
}

a911 : dialog {
    label = "Quintavelo - Esquadrias em elevação";
    : boxed_column {
        label = "Modelos";
        : row {
            : image_button { key = "1"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "2"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "3"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "4"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "5"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "6"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
        }
        : row {
            : image_button { key = "7"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "8"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "9"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "10"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
            : image_button { key = "11"; width = 12; height = 6; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : row {
        : boxed_column {
            label = "Dimensões (cm)";
            : edit_box { key = "ma"; label = "Largura (Ma):"; edit_width = 10; edit_limit = 14; value = "120.0"; }
            : edit_box { key = "mb"; label = "Altura (Mb):"; edit_width = 10; edit_limit = 14; value = "120.0"; }
            : edit_box { key = "mc"; label = "Bandeira (Mc):"; edit_width = 10; edit_limit = 14; value = "0.0"; }
        }
        : boxed_radio_column {
            label = "Unidade do desenho";
            : radio_button { key = "mm"; label = "Milímetros"; }
            : radio_button { key = "cm"; label = "Centímetros"; }
            : radio_button { key = "me"; label = "Metros"; }
        }
    }
    spacer;
    ok_cancel_help;
}
