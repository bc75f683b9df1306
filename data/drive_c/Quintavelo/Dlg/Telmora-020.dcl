// Drawing units: the factor that turns centimetres into drawing units.
setup : dialog {
    label = "Quintavelo - Unidades do desenho";
    : boxed_radio_column {
        label = "Desenhar em";
        : radio_button { key = "10.0"; label = "Milímetros"; }
        : radio_button { key = "1.0";  label = "Centímetros"; }
        : radio_button { key = "0.01"; label = "Metros"; }
    }
    spacer;
    ok_cancel;
}

// Sapata em corte: dimensões em centímetros e a unidade do desenho.
csapata : dialog {
    label = "Quintavelo - Sapata em corte";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i"; width = 30; height = 12; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Dimensões (cm)";
            : edit_box { key = "p"; label = "Largura do pilar:"; edit_width = 8; edit_limit = 19; }
            : edit_box { key = "c"; label = "Altura do arranque:"; edit_width = 8; edit_limit = 19; }
            : edit_box { key = "h"; label = "Altura do tronco:"; edit_width = 8; edit_limit = 19; }
            : edit_box { key = "r"; label = "Altura da base:"; edit_width = 8; edit_limit = 19; }
            : edit_box { key = "b"; label = "Largura da sapata:"; edit_width = 8; edit_limit = 19; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "10.0"; label = "Milímetros"; is_enabled = false; }
        : radio_button { key = "1.0";  label = "Centímetros"; is_enabled = false; }
        : radio_button { key = "0.01"; label = "Metros"; is_enabled = false; }
    }
    spacer;
    ok_cancel_help;
}
