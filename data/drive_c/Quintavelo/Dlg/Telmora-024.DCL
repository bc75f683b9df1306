// Painel de vidro dividido em placas iguais com pontos de fixação.
pvidro : dialog {
    label = "Quintavelo - Painel de vidro";
    : boxed_column {
        label = "Painel";
        : text { key = "lx"; width = 32; }
        : text { key = "ly"; width = 32; }
    }
    : boxed_column {
        label = "Divisões";
        : edit_box { key = "nx"; label = "Placas na vertical (linhas):"; edit_width = 6; edit_limit = 4; value = "1"; }
        : edit_box { key = "ny"; label = "Placas na horizontal (colunas):"; edit_width = 6; edit_limit = 4; value = "1"; }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "10.0"; label = "mm"; }
        : radio_button { key = "1.0"; label = "cm"; }
        : radio_button { key = "0.01"; label = "m"; }
    }
    spacer;
    ok_cancel_help;
}
