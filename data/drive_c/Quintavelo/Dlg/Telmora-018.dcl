// Textos das listas A.txt a Z.txt: linha, altura, justificação e ângulo.
alfabeto : dialog {
    label = "Quintavelo - Textos da biblioteca";
    : boxed_column {
        label = "Textos";
        : list_box { key = "linha"; width = 70; height = 14; }
    }
    : row {
        : boxed_column {
            label = "Texto";
            : popup_list { key = "style"; label = "Estilo:"; width = 24; }
            : edit_box { key = "hfonte"; label = "Altura:"; edit_width = 8; edit_limit = 6; }
        }
        : boxed_radio_column {
            label = "Justificação";
            : radio_button { key = "10"; label = "Esquerda (linha de base)"; }
            : radio_button { key = "11"; label = "Inferior esquerda"; }
            : radio_button { key = "12"; label = "Meio esquerda"; }
            : radio_button { key = "13"; label = "Superior esquerda"; }
            : radio_button { key = "14"; label = "Inferior centro"; }
            : radio_button { key = "15"; label = "Meio centro"; }
            : radio_button { key = "16"; label = "Superior centro"; }
            : radio_button { key = "17"; label = "Inferior direita"; }
            : radio_button { key = "18"; label = "Meio direita"; }
            : radio_button { key = "19"; label = "Superior direita"; }
        }
        : boxed_radio_column {
            label = "Ângulo";
            : radio_button { key = "0"; label = "0°"; }
            : radio_button { key = "45"; label = "45°"; }
            : radio_button { key = "90"; label = "90°"; }
            : radio_button { key = "-1"; label = "Girar na tela"; }
        }
    }
    spacer;
    : row {
        fixed_width = true;
        alignment = centered;
        : button { key = "accept"; label = "OK"; is_default = true; width = 12; }
        : button { key = "editar"; label = "Editar lista"; width = 12; }
        : button { key = "cancel"; label = "Cancelar"; is_cancel = true; width = 12; }
        : button { key = "help"; label = "Ajuda"; width = 12; }
    }
}
