// Escada em planta: tipo, numeração dos degraus e dimensões.
pesc : dialog {
    label = "Quintavelo - Escada em planta";
    : row {
        : boxed_radio_column {
            label = "Tipo";
            : radio_button { key = "1"; label = "Lance reto"; }
            : radio_button { key = "2"; label = "Dois lances em L"; }
            : radio_button { key = "3"; label = "Dois lances paralelos"; }
            : radio_button { key = "4"; label = "Três lances (núcleo)"; }
        }
        : boxed_column {
            label = "Esquema";
            : image { key = "i1"; width = 32; height = 8; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : row {
        : boxed_column {
            label = "Numeração";
            : toggle { key = "numerar"; label = "Numerar os degraus"; }
            : edit_box { key = "inicial"; label = "Primeiro número:"; edit_width = 6; edit_limit = 4; }
            : radio_row {
                : radio_button { key = "sobe"; label = "Sobe"; }
                : radio_button { key = "desce"; label = "Desce"; }
            }
        }
        : boxed_column {
            label = "Dimensões";
            : edit_box { key = "nd"; label = "Pisos por lance:"; edit_width = 8; edit_limit = 10; }
            : edit_box { key = "lg"; label = "Largura do lance:"; edit_width = 8; edit_limit = 10; }
            : edit_box { key = "pi"; label = "Piso:"; edit_width = 8; edit_limit = 10; }
            : row {
                : text { key = "txt4"; label = "Pisos do lance central:"; }
                : edit_box { key = "n2"; edit_width = 8; edit_limit = 10; }
            }
        }
    }
    spacer;
    ok_cancel_help;
}

// Frases padronizadas lidas de Dat/Sentences.txt.
frase : dialog {
    label = "Quintavelo - Frases";
    : boxed_column {
        label = "Frases";
        : list_box { key = "lista"; width = 70; height = 16; }
    }
    : row {
        : boxed_radio_column {
            label = "Orientação";
            : radio_button { key = "1"; label = "Horizontal"; }
            : radio_button { key = "2"; label = "Vertical"; }
            : radio_button { key = "3"; label = "Girar na tela"; }
        }
        : boxed_column {
            label = "Texto";
            : edit_box { key = "f"; label = "Altura da fonte:"; edit_width = 8; edit_limit = 10; }
        }
    }
    spacer;
    ok_cancel_help;
}
