// Textos pré-definidos (textos1, textos2) e a escolha da camada.
textos1 : dialog {
    label = "Quintavelo - Textos pré-definidos";
    : row {
        : boxed_column { label = "Lista A"; : list_box { key = "@@@@#@"; width = 26; height = 14; } }
        : boxed_column { label = "Lista B"; : list_box { key = "@@@#@@"; width = 14; height = 14; } }
        : boxed_column { label = "Lista C"; : list_box { key = "@@#@@@"; width = 20; height = 14; } }
        : boxed_column { label = "Lista D"; : list_box { key = "@#@@@@"; width = 28; height = 14; } }
    }
    : row {
        : boxed_column {
            label = "Estilo e camada";
            : popup_list { key = "##@@@#"; label = "Estilo:"; width = 30; }
            : popup_list { key = "GLAYER"; label = "Camada:"; width = 30; }
            : row {
                : text { label = "Camada escolhida:"; width = 18; }
                : text { key = "tlayer"; width = 20; }
            }
            : button { key = "blayer"; label = "Camadas..."; width = 14; fixed_width = true; }
        }
        : boxed_radio_column {
            label = "Escrita";
            : radio_button { key = "comoesta"; label = "Como está"; }
            : radio_button { key = "minusculas"; label = "minúsculas"; }
            : radio_button { key = "maiusculas"; label = "MAIÚSCULAS"; }
        }
        : boxed_radio_column {
            label = "Ângulo";
            : radio_button { key = "zerograus"; label = "0°"; }
            : radio_button { key = "quarentaecincograus"; label = "45°"; }
            : radio_button { key = "noventagraus"; label = "90°"; }
            : radio_button { key = "rtela"; label = "Girar na tela"; }
        }
        : boxed_column {
            label = "Texto";
            : edit_box { key = "altura"; label = "Altura:"; edit_width = 8; edit_limit = 49; }
            : text { label = "Camada:"; }
            : text { key = "e_layer"; width = 16; }
        }
    }
    spacer;
    : row {
        fixed_width = true;
        alignment = centered;
        : button { key = "accept"; label = "Prosseguir"; is_default = true; width = 12; }
        : button { key = "cancel"; label = "Cancelar"; is_cancel = true; width = 12; }
        : button { key = "help"; label = "Ajuda"; width = 12; }
    }
}

// Camada para o texto.
GLAYER : dialog {
    label = "Quintavelo - Camadas";
    : list_box { key = "GLAYER"; width = 32; height = 16; }
    ok_cancel;
}
