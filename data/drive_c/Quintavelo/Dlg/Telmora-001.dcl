// Janelas em planta (canto e central).
jcanto : dialog {
    label = "Quintavelo - Janelas em planta";
    : boxed_column {
        label = "Esquema";
        : image { key = "i1"; width = 37.5; height = 6.5; fixed_width = true; fixed_height = true; color = 0; }
    }
    : row {
        : boxed_column {
            label = "Medidas (centímetros)";
            : edit_box { key = "Luz"; label = "Luz:"; edit_width = 7; edit_limit = 5; }
            : edit_box { key = "Alt"; label = "Altura:"; edit_width = 7; edit_limit = 5; }
            : edit_box { key = "Bon"; label = "Boneca:"; edit_width = 7; edit_limit = 5; }
            : edit_box { key = "Pei"; label = "Peitoril:"; edit_width = 7; edit_limit = 5; }
        }
        : column {
            : boxed_column {
                label = "Legenda";
                : toggle { key = "dimensoes"; label = "Escrever dimensões"; }
                : toggle { key = "ind"; label = "Incluir o peitoril"; }
                : toggle { key = "jalta"; label = "Janela alta (tracejada)"; }
                : popup_list { key = "est"; label = "Estilo:"; width = 24; }
            }
            : boxed_radio_row {
                label = "Desenho em";
                : radio_button { key = "mm"; label = "mm"; }
                : radio_button { key = "cm"; label = "cm"; }
                : radio_button { key = "me"; label = "me"; }
            }
        }
    }
    : boxed_column {
        label = "Especificação";
        : list_box {
            key = "lst_espec";
            height = 7;
            list = "Aluminio natural\nAlumínio anodizado\nChapa dobrada\nMadeira\nPVC\nOutro";
        }
        : edit_box { key = "txt_espec"; edit_width = 40; edit_limit = 39; }
    }
    spacer;
    ok_cancel_help;
}

// Outros diálogos deste arquivo seguem abaixo.

// Biblioteca de blocos (banhos, cozinhas, árvores e os demais catálogos).
biblio : dialog {
    label = "Quintavelo - Biblioteca de blocos";
    : row {
        : boxed_column {
            label = "Blocos do catálogo";
            : list_box { key = "lista"; width = 42; height = 15; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 30; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : row {
        : boxed_radio_row {
            label = "Unidade do desenho";
            : radio_button { key = "1"; label = "Milímetros"; }
            : radio_button { key = "2"; label = "Centímetros"; }
            : radio_button { key = "3"; label = "Metros"; }
        }
        : boxed_column {
            label = "Inserção";
            : toggle { key = "ro"; label = "Pedir o ângulo de rotação"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Pilar retangular em planta: lados e ponto de referência sobre o ponto clicado.
pilar : dialog {
    label = "Quintavelo - Pilares em planta";
    : row {
        : column {
            : boxed_column {
                label = "Dimensões";
                : edit_box { key = "MA"; label = "Lado A (em X):"; edit_width = 8; edit_limit = 11; }
                : edit_box { key = "MB"; label = "Lado B (em Y):"; edit_width = 8; edit_limit = 11; }
            }
            : boxed_column {
                label = "Esquema";
                : image { key = "i1"; width = 27; height = 6.5; fixed_width = true; fixed_height = true; color = 0; }
            }
        }
        : boxed_radio_column {
            label = "Ponto de inserção";
            : radio_button { key = "1"; label = "1 - Centro"; }
            : radio_button { key = "2"; label = "2 - Meio do lado esquerdo"; }
            : radio_button { key = "3"; label = "3 - Canto inferior esquerdo"; }
            : radio_button { key = "4"; label = "4 - Meio do lado inferior"; }
            : radio_button { key = "5"; label = "5 - Canto inferior direito"; }
            : radio_button { key = "6"; label = "6 - Meio do lado direito"; }
            : radio_button { key = "7"; label = "7 - Canto superior direito"; }
            : radio_button { key = "8"; label = "8 - Meio do lado superior"; }
            : radio_button { key = "9"; label = "9 - Canto superior esquerdo"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Marcas de nível: unidade do desenho, prefixo e nível do primeiro ponto.
nivel : dialog {
    label = "Quintavelo - Níveis";
    : row {
        : boxed_radio_column {
            label = "Desenho em";
            : radio_button { key = "mm"; label = "mm"; }
            : radio_button { key = "cm"; label = "cm"; }
            : radio_button { key = "me"; label = "me"; }
        }
        : boxed_column {
            label = "Nível";
            : edit_box { key = "nivel"; label = "Prefixo:"; edit_width = 10; edit_limit = 9; value = ""; }
            : edit_box { key = "cotai"; label = "Nível do primeiro ponto:"; edit_width = 10; edit_limit = 9; value = "0.00"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Numeração sequencial com prefixo e sufixo.
numerar : dialog {
    label = "Quintavelo - Numerar";
    : row {
        : boxed_column {
            label = "Numeração";
            : edit_box { key = "Prefixo"; label = "Prefixo:"; edit_width = 12; edit_limit = 12; value = ""; }
            : edit_box { key = "Inicial"; label = "Número inicial:"; edit_width = 12; edit_limit = 40; }
            : edit_box { key = "Razao"; label = "Razão:"; edit_width = 12; edit_limit = 3; }
            : edit_box { key = "Sufixo"; label = "Sufixo:"; edit_width = 12; edit_limit = 12; value = ""; }
        }
        : column {
            : boxed_radio_column {
                label = "Alinhamento";
                : radio_button { key = "N"; label = "Nenhum"; }
                : radio_button { key = "X"; label = "Vertical (mesmo X)"; }
                : radio_button { key = "Y"; label = "Horizontal (mesmo Y)"; }
            }
            : boxed_column {
                label = "Texto";
                : edit_box { key = "hfonte"; label = "Altura da fonte:"; edit_width = 8; edit_limit = 6; }
            }
        }
    }
    spacer;
    ok_cancel_help;
}
