// Fiação elétrica: bitola, número de fios, tipo de linha e rótulo.
confios : dialog {
    label = "Quintavelo - Fiação";
    : boxed_column {
        label = "Bitola do fio";
            : row {
                : button { key = "0"; label = "1.5 mm²"; width = 10; }
                : button { key = "1"; label = "2.5 mm²"; width = 10; }
                : button { key = "2"; label = "4.0 mm²"; width = 10; }
                : button { key = "3"; label = "6.0 mm²"; width = 10; }
            }
            : row {
                : button { key = "4"; label = "10.0 mm²"; width = 10; }
                : button { key = "5"; label = "16.0 mm²"; width = 10; }
                : button { key = "6"; label = "25.0 mm²"; width = 10; }
                : button { key = "7"; label = "35.0 mm²"; width = 10; }
            }
            : row {
                : button { key = "8"; label = "50.0 mm²"; width = 10; }
                : button { key = "9"; label = "70.0 mm²"; width = 10; }
                : button { key = "10"; label = "95.0 mm²"; width = 10; }
                : button { key = "11"; label = "120.0 mm²"; width = 10; }
            }
            : row {
                : button { key = "12"; label = "150.0 mm²"; width = 10; }
                : button { key = "13"; label = "185.0 mm²"; width = 10; }
                : button { key = "14"; label = "240.0 mm²"; width = 10; }
                : button { key = "15"; label = "300.0 mm²"; width = 10; }
            }
    }
    : row {
        : boxed_column {
            label = "Fios";
            : edit_box { key = "qf"; label = "Número de fios:"; edit_width = 4; edit_limit = 2; }
            : toggle { key = "I"; label = "Identificar a bitola"; }
        }
        : boxed_radio_column {
            label = "Linha";
            : radio_button { key = "C"; label = "Contínua"; }
            : radio_button { key = "H"; label = "Tracejada"; }
        }
        : boxed_radio_column {
            label = "Desenho";
            : radio_button { key = "L"; label = "Linhas"; }
            : radio_button { key = "A"; label = "Arcos"; }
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
