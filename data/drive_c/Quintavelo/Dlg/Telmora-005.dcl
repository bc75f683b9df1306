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

// Pilar pré-moldado: seção do catálogo e altura.
pfpilar : dialog {
    label = "Quintavelo - Pilar pré-moldado";
    : row {
        : boxed_column {
            label = "Seção (cm)";
            : list_box { key = "lista"; width = 14; height = 12; fixed_width = true; }
        }
        : boxed_column {
            label = "Dimensões";
            : edit_box { key = "lh"; label = "Altura (cm):"; edit_width = 8; edit_limit = 10; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Viga calha pré-moldada: seção do catálogo.
vcal : dialog {
    label = "Quintavelo - Viga calha";
    : boxed_column {
        label = "Seção (cm)";
        : list_box { key = "lista"; width = 26; height = 7; fixed_width = true; }
    }
    spacer;
    ok_cancel_help;
}

// Viga retangular pré-moldada: base e altura.
previga : dialog {
    label = "Quintavelo - Viga pré-moldada";
    : boxed_column {
        label = "Dimensões (cm)";
        : edit_box { key = "base"; label = "Base (mínimo 10):"; edit_width = 8; edit_limit = 20; }
        : edit_box { key = "altu"; label = "Altura (mínimo 30):"; edit_width = 8; edit_limit = 20; }
    }
    spacer;
    ok_cancel_help;
}

// Viga VX pré-moldada: largura da alma e altura.
vpx : dialog {
    label = "Quintavelo - Viga VX";
    : row {
        : boxed_radio_column {
            label = "Largura (cm)";
            : radio_button { key = "25"; label = "25"; }
            : radio_button { key = "40"; label = "40"; }
        }
        : boxed_radio_column {
            label = "Altura (cm)";
            : radio_button { key = "50"; label = "50"; }
            : radio_button { key = "60"; label = "60"; }
            : radio_button { key = "70"; label = "70"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Perfis metálicos I: medidas em milímetros, "D x Bs x Ts x Ta x Bi x Ti".
pfm : dialog {
    label = "Quintavelo - Perfis metálicos";
    : boxed_column {
        label = "Perfil (altura x mesa sup. x esp. mesa sup. x alma x mesa inf. x esp. mesa inf., mm)";
        : list_box { key = "lista"; width = 48; height = 14; }
    }
    : row {
        : boxed_radio_row {
            label = "Desenho";
            : radio_button { key = "1"; label = "Seção (polilinha)"; }
            : radio_button { key = "2"; label = "Peça em 3D"; }
        }
        : boxed_column {
            label = "Pilar";
            : toggle { key = "rot"; label = "Girar após inserir"; }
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
