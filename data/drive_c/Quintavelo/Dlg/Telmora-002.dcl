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

// Bancada em L tridimensional: braços, chanfro do canto, profundidade e altura do rodapé.
bancada_L : dialog {
    label = "Quintavelo - Bancada em L (3D)";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i1"; width = 34.5; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Medidas (centímetros)";
            : edit_box { key = "MA"; label = "Braço A:"; edit_width = 8; }
            : edit_box { key = "MB"; label = "Braço B:"; edit_width = 8; }
            : edit_box { key = "MC"; label = "Chanfro C:"; edit_width = 8; }
            : edit_box { key = "PF"; label = "Profundidade:"; edit_width = 8; }
            : edit_box { key = "HR"; label = "Altura do rodapé:"; edit_width = 8; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Módulos de cozinha tridimensionais: modelo e dimensões do módulo.
coz3d : dialog {
    label = "Quintavelo - Módulos de cozinha (3D)";
    : row {
        : boxed_radio_column {
            label = "Modelo";
            : radio_button { key = "CZ3D-M1"; label = "Porta simples"; }
            : radio_button { key = "CZ3D-M2"; label = "Gavetas"; }
            : radio_button { key = "CZ3D-M3"; label = "Canto"; }
            : radio_button { key = "CZ3D-M4"; label = "Porta dupla"; }
            : radio_button { key = "CZ3D-M5"; label = "Estreito"; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 34.5; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Dimensões (centímetros)";
            : edit_box { key = "X"; label = "X (profundidade):"; edit_width = 8; }
            : edit_box { key = "Y"; label = "Y (largura):"; edit_width = 8; }
            : edit_box { key = "Z"; label = "Z (altura):"; edit_width = 8; }
        }
    }
    spacer;
    ok_cancel_help;
}
