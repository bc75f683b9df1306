// Water tank sizing (dagua).
caixa : dialog {
    label = "Quintavelo - Caixa d'água";
    : boxed_column {
        label = "Dados do edifício";
        : edit_box { key = "nu"; label = "Número de unidades :";                  edit_width = 10; edit_limit = 6; }
        : edit_box { key = "pu"; label = "Pessoas por unidade :";                 edit_width = 10; edit_limit = 4; }
        : edit_box { key = "cp"; label = "Consumo diário por pessoa (litros) :";  edit_width = 10; edit_limit = 8; }
        : edit_box { key = "ug"; label = "Consumo diário geral (litros) :";       edit_width = 10; edit_limit = 10; }
        : edit_box { key = "ri"; label = "Reserva de incêndio (litros) :";        edit_width = 10; edit_limit = 10; }
    }
    spacer;
    ok_cancel_help;
}

// Area classification blocks (a_cnt, a_dem, a_des, a_con, a_per).
calcular_areas : dialog {
    label = "Quintavelo - Classificação de áreas";
    : row {
        : boxed_radio_column {
            label = "Tipo de área";
            : radio_button { key = "A"; label = "Área a construir"; }
            : radio_button { key = "B"; label = "Área a demolir"; }
            : radio_button { key = "C"; label = "Área a descontar"; }
            : radio_button { key = "D"; label = "Área a contar"; }
            : radio_button { key = "E"; label = "Área permeável"; }
        }
        : boxed_radio_column {
            label = "Unidade do desenho";
            : radio_button { key = "1"; label = "Milímetros"; }
            : radio_button { key = "2"; label = "Centímetros"; }
            : radio_button { key = "3"; label = "Metros"; }
        }
    }
    : edit_box {
        key = "comp";
        label = "Descrição :";
        edit_width = 36;
        edit_limit = 49;
    }
    spacer;
    ok_cancel_help;
}

// Tubos Tigre (tu): diâmetro nominal e unidade do desenho.
tu : dialog {
    label = "Quintavelo - Tubos Tigre";
    : row {
        : boxed_column {
            label = "Diâmetro nominal";
            : list_box {
                key = "3";
                width = 24;
                height = 8;
                list = "DN 40   (4,12 cm)\nDN 50   (5,07 cm)\nDN 75   (7,55 cm)\nDN 100  (10,16 cm)\nDN 150  (15 cm)\nDN 200  (20 cm)\nDN 250  (25 cm)";
            }
        }
        : boxed_radio_column {
            label = "Unidade do desenho";
            : radio_button { key = "0"; label = "Milímetros"; }
            : radio_button { key = "1"; label = "Centímetros"; }
            : radio_button { key = "2"; label = "Metros"; }
        }
    }
    spacer;
    ok_cancel_help;
}
