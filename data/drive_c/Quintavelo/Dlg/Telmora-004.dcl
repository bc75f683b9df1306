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

// Setas de corte e de vista: o tipo, a unidade e os dois textos do bloco.
seta : dialog {
    label = "Quintavelo - Setas de corte e vista";
    : row {
        : boxed_column {
            label = "Tipo";
            : row {
                : column {
                    : image { key = "1"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "A"; label = "A"; }
                }
                : column {
                    : image { key = "2"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "B"; label = "B"; }
                }
                : column {
                    : image { key = "3"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "C"; label = "C"; }
                }
            }
            : row {
                : column {
                    : image { key = "4"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "D"; label = "D"; }
                }
                : column {
                    : image { key = "5"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "E"; label = "E"; }
                }
                : column {
                    : image { key = "6"; width = 10.375; height = 4.8125; fixed_width = true; fixed_height = true; color = 0; }
                    : radio_button { key = "F"; label = "F"; }
                }
            }
        }
        : boxed_column {
            label = "Textos T1 e T2";
            : image { key = "v"; width = 20.875; height = 10.0625; fixed_width = true; fixed_height = true; color = 0; }
            : edit_box { key = "T1"; label = "T1:"; edit_width = 5; edit_limit = 3; }
            : edit_box { key = "T2"; label = "T2:"; edit_width = 7; edit_limit = 5; }
        }
    }
    : boxed_radio_row {
        label = "Desenho em";
        : radio_button { key = "10.0"; label = "mm"; }
        : radio_button { key = "1.00"; label = "cm"; }
        : radio_button { key = "0.01"; label = "me"; }
    }
    spacer;
    ok_cancel_help;
}

// Faixas de barras iguais: contorno ou preenchidas, e as três medidas.
faixa : dialog {
    label = "Quintavelo - Faixas";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i"; width = 26.875; height = 12.9375; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Faixa";
            : popup_list { key = "s"; label = "Estilo:"; width = 22; list = "Contorno\nPreenchida"; }
            : edit_box { key = "1"; label = "Ma (largura):"; edit_width = 10; edit_limit = 13; }
            : edit_box { key = "2"; label = "Mb (comprimento):"; edit_width = 10; edit_limit = 13; }
            : edit_box { key = "3"; label = "Mc (intervalo):"; edit_width = 10; edit_limit = 13; }
        }
    }
    spacer;
    ok_cancel_help;
}
