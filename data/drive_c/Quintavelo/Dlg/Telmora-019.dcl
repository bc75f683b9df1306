// Biblioteca em páginas (im10): vinte blocos por página.
dcl : dialog {
    label = "Quintavelo - Biblioteca em páginas";
    : row {
        : boxed_column {
            label = "Blocos da página";
            : list_box { key = "lista"; width = 14; height = 24; }
        }
        : boxed_column {
            label = "Clique numa imagem para escolher o bloco";
            : row {
                : image_button { key = "01"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "02"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "03"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "04"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "05"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
            }
            : row {
                : image_button { key = "06"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "07"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "08"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "09"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "10"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
            }
            : row {
                : image_button { key = "11"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "12"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "13"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "14"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "15"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
            }
            : row {
                : image_button { key = "16"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "17"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "18"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "19"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
                : image_button { key = "20"; width = 13; height = 5; fixed_width = true; fixed_height = true; color = 0; }
            }
        }
    }
    : row {
        : boxed_row {
            label = "Inserção";
            : edit_box { key = "escala"; label = "Escala :"; edit_width = 8; edit_limit = 12; }
            : toggle { key = "rot"; label = "Pedir a rotação"; }
        }
        : boxed_radio_row {
            label = "Unidade do desenho";
            : radio_button { key = "mm"; label = "mm"; }
            : radio_button { key = "cm"; label = "cm"; }
            : radio_button { key = "me"; label = "m"; }
        }
        : boxed_row {
            label = "Página";
            : button { key = "anterior"; label = "< Anterior"; }
            : button { key = "proximo"; label = "Próxima >"; }
        }
    }
    spacer;
    ok_cancel_help;
}
