// Escada rolante: largura, número de pisos e profundidade do piso.
rolante : dialog {
    label = "Quintavelo - Escada Rolante";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i"; width = 40; height = 10; fixed_width = true; fixed_height = true; color = 0; }
        }
        : column {
            : boxed_column {
                label = "Parâmetros (centímetros)";
                : edit_box { key = "l"; label = "Largura:"; edit_width = 8; edit_limit = 19; }
                : edit_box { key = "n"; label = "Número de pisos:"; edit_width = 8; edit_limit = 19; }
                : edit_box { key = "piso"; label = "Piso:"; edit_width = 8; edit_limit = 19; }
            }
            : boxed_radio_column {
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
