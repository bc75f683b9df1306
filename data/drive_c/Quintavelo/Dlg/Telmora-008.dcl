// Sheet formats: the border of an ISO A sheet (formatos) or a sheet drawing with its title
// block (formatos2), scaled to the drawing unit and the plot scale.
formatos : dialog {
    label = "Quintavelo - Formatos";
    : row {
        : boxed_column {
            label = "Formato";
            : list_box {
                key = "formatos";
                width = 30;
                height = 7;
                list = "A0  (1188 x 840 mm)\nA1  (840 x 594 mm)\nA2  (594 x 420 mm)\nA3  (420 x 297 mm)\nA4  (297 x 210 mm)";
            }
        }
        : column {
            : boxed_radio_column {
                key = "radios";
                label = "Unidade do desenho";
                : radio_button { key = "10.0"; label = "Milímetros"; }
                : radio_button { key = "1.00"; label = "Centímetros"; }
                : radio_button { key = "0.01"; label = "Metros"; }
            }
            : edit_box {
                key = "escala";
                label = "Escala  1 :";
                value = "50";
                edit_width = 8;
                edit_limit = 12;
            }
        }
    }
    spacer;
    ok_cancel_help;
}

formatos2 : dialog {
    label = "Quintavelo - Formatos com carimbo";
    : row {
        : boxed_column {
            label = "Formato";
            : list_box {
                key = "formatos";
                width = 36;
                height = 12;
            }
        }
        : column {
            : boxed_radio_column {
                key = "radios";
                label = "Unidade do desenho";
                : radio_button { key = "10.0"; label = "Milímetros"; }
                : radio_button { key = "1.00"; label = "Centímetros"; }
                : radio_button { key = "0.01"; label = "Metros"; }
            }
            : edit_box {
                key = "escala";
                label = "Escala  1 :";
                value = "50";
                edit_width = 8;
                edit_limit = 12;
            }
        }
    }
    spacer;
    ok_cancel_help;
}

// Louças e metais Deca: grupo, linha de produtos e produto.
deca : dialog {
    label = "Quintavelo - Louças e metais Deca";
    : row {
        : boxed_column {
            label = "Grupo";
            : list_box { key = "pasta"; width = 20; height = 10; }
        }
        : boxed_column {
            label = "Linha";
            : list_box { key = "subpasta"; width = 28; height = 10; }
        }
        : boxed_column {
            label = "Produto";
            : list_box { key = "blocos"; width = 22; height = 10; }
        }
    }
    : row {
        : boxed_column {
            label = "Visualização";
            : image { key = "i"; width = 30; height = 11; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_radio_column {
            label = "Unidade do desenho";
            : radio_button { key = "10.0"; label = "Milímetros"; }
            : radio_button { key = "1.0"; label = "Centímetros"; }
            : radio_button { key = "0.01"; label = "Metros"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Caixas: o tipo de preenchimento, a largura e a altura do símbolo.
caixas : dialog {
    label = "Quintavelo - Caixas";
    : row {
        : boxed_column {
            label = "Tipos";
            : image { key = "i"; width = 30; height = 5; fixed_width = true; fixed_height = true; color = 0; }
            : radio_row {
                : radio_button { key = "1"; label = "1"; }
                : radio_button { key = "2"; label = "2"; }
                : radio_button { key = "3"; label = "3"; }
                : radio_button { key = "4"; label = "4"; }
                : radio_button { key = "5"; label = "5"; }
                : radio_button { key = "6"; label = "6"; }
            }
        }
        : boxed_column {
            label = "Medidas (unidades do desenho)";
            : edit_box { key = "ma"; label = "Largura:"; edit_width = 10; edit_limit = 10; }
            : edit_box { key = "mb"; label = "Altura:"; edit_width = 10; edit_limit = 10; }
        }
    }
    spacer;
    ok_cancel_help;
}
