// Símbolos de condutores: a combinação de condutores, a unidade do desenho e a escala.
neutro : dialog {
    label = "Quintavelo - Condutores";
    : row {
        : boxed_column {
            label = "Condutores";
            : list_box {
                key = "l";
                width = 16;
                height = 13;
                list = "3RE\nF3RE\nFAN\nFRE\nN3FA\nN3FAT\nNF3R\nNFR\nNFT\nRETORNO\nTERRA";
            }
        }
        : boxed_column {
            label = "Símbolo";
            : image { key = "i"; width = 26; height = 10; fixed_width = true; fixed_height = true; color = 0; }
            : text { key = "s"; label = ""; width = 30; }
        }
    }
    : row {
        : boxed_radio_row {
            label = "Desenho em";
            : radio_button { key = "10.0"; label = "mm"; }
            : radio_button { key = "1.0"; label = "cm"; }
            : radio_button { key = "0.01"; label = "me"; }
        }
        : boxed_column {
            label = "Escala";
            : edit_box { key = "esc"; label = "Fator:"; edit_width = 10; edit_limit = 30; }
        }
    }
    spacer;
    ok_cancel_help;
}
