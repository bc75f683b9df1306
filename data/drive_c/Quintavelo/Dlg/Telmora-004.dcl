// Escada em corte: patamares, vigas de borda e lance entre duas paredes.
corteescada : dialog {
    label = "Quintavelo - Escada em corte";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i1"; width = 40; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Dimensões";
            : edit_box { key = "d1"; label = "Patamar inferior (D1):"; edit_width = 8; edit_limit = 31; }
            : edit_box { key = "d3"; label = "Patamar superior (D3):"; edit_width = 8; edit_limit = 31; }
            : edit_box { key = "lv"; label = "Largura da viga (LV):";  edit_width = 8; edit_limit = 31; }
            : edit_box { key = "hv"; label = "Altura da viga (HV):";   edit_width = 8; edit_limit = 31; }
            : edit_box { key = "el"; label = "Espessura da laje (EL):"; edit_width = 8; edit_limit = 31; }
            : edit_box { key = "dn"; label = "Desnível do lance (DN):"; edit_width = 8; edit_limit = 31; }
            : edit_box { key = "nd"; label = "Número de pisos (N):";   edit_width = 8; edit_limit = 31; }
            : edit_box { key = "rv"; label = "Revestimento (RV):";     edit_width = 8; edit_limit = 31; }
        }
    }
    : boxed_column {
        label = "Opções";
        : toggle { key = "iv"; label = "Espelhar (subir da direita para a esquerda)"; }
        : toggle { key = "2l"; label = "Acrescentar o segundo lance (retorno)"; }
    }
    spacer;
    ok_cancel_help;
}
