// Area labels (barea, tarea): drawing unit and text height.
tarea : dialog {
    label = "Quintavelo - Áreas";
    : boxed_radio_column {
        label = "Unidade do desenho";
        : radio_button { key = "Milímetros";  label = "Milímetros"; }
        : radio_button { key = "Centímetros"; label = "Centímetros"; }
        : radio_button { key = "MEtros";      label = "Metros"; }
    }
    : boxed_column {
        label = "Texto da área";
        : edit_box {
            key = "hfonte";
            label = "Altura da fonte :";
            edit_width = 10;
            edit_limit = 30;
        }
    }
    spacer;
    ok_cancel_help;
}

// Bancada de cozinha ou banheiro: profundidade e posição da cuba.
bancadas : dialog {
    label = "Quintavelo - Bancadas";
    : boxed_column {
        label = "Esquema";
        : image { key = "i1"; width = 37.5; height = 5.6875; fixed_width = true; fixed_height = true; color = 0; }
    }
    : row {
        : boxed_column {
            label = "Medidas (centímetros)";
            : edit_box { key = "prof"; label = "Profundidade:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "ed_box_l"; label = "Afastamento à esquerda:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "ed_box_d"; label = "Afastamento à direita:"; edit_width = 6; edit_limit = 4; }
        }
        : boxed_radio_column {
            label = "Posição da cuba";
            : radio_button { key = "e"; label = "À esquerda"; }
            : radio_button { key = "c"; label = "Centralizada"; }
            : radio_button { key = "d"; label = "À direita"; }
        }
        : boxed_radio_column {
            label = "Desenho em";
            : radio_button { key = "mm"; label = "mm"; }
            : radio_button { key = "cm"; label = "cm"; }
            : radio_button { key = "me"; label = "me"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Bloco de identificação do desenho: detalhe, folha, conteúdo e escala.
ident : dialog {
    label = "Quintavelo - Bloco de identificação";
    : boxed_column {
        label = "Textos do bloco";
        : row {
            : edit_box { key = "det"; label = "Detalhe:"; edit_width = 4; edit_limit = 3; }
            : edit_box { key = "fol"; label = "Folha:"; edit_width = 4; edit_limit = 3; }
        }
        : edit_box { key = "con"; label = "Conteúdo:"; edit_width = 40; edit_limit = 50; }
        : edit_box { key = "esc"; label = "Escala:"; edit_width = 40; edit_limit = 50; }
    }
    : boxed_radio_row {
        label = "Desenho em";
        : radio_button { key = "mm"; label = "mm"; }
        : radio_button { key = "cm"; label = "cm"; }
        : radio_button { key = "me"; label = "me"; }
    }
    spacer;
    ok_cancel_help;
}
