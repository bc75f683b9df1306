// Catálogos de fabricantes: louças Celite e Ideal Standard, esquadrias Sasazaki e produtos Eternit.
// As séries de "pastas" seguem a ordem das tabelas de produtos da rotina.

celite : dialog {
    label = "Quintavelo - Louças Celite";
    : row {
        : boxed_column {
            label = "Séries";
            : list_box {
                key = "pastas";
                width = 22;
                height = 15;
                list = "Acessórios\nAloha\nAzalea\nClássica\nDonna\nInfantil\nLavatórios e Cubas\nMictórios\nProa\nRiviera\nSaveiro\nTanques\nTurca\nVersato";
            }
        }
        : boxed_column {
            label = "Produtos";
            : list_box { key = "dwg"; width = 40; height = 15; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 31.5; height = 13.19; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "1"; label = "Milímetros"; }
        : radio_button { key = "0"; label = "Centímetros"; }
        : radio_button { key = "2"; label = "Metros"; }
    }
    spacer;
    ok_cancel_help;
}

ideal : dialog {
    label = "Quintavelo - Louças Ideal Standard";
    : row {
        : boxed_column {
            label = "Séries";
            : list_box {
                key = "pastas";
                width = 24;
                height = 15;
                list = "Absolute\nAvalon\nCarina\nEzedra\nLavatórios de apoio\nLavatórios de embutir\nLavatórios de sobrepor\nMictórios\nParis\nPlaza\nTanques\nTívoli";
            }
        }
        : boxed_column {
            label = "Produtos";
            : list_box { key = "dwg"; width = 44; height = 15; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 31.5; height = 13.19; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "1"; label = "Milímetros"; }
        : radio_button { key = "0"; label = "Centímetros"; }
        : radio_button { key = "2"; label = "Metros"; }
    }
    spacer;
    ok_cancel_help;
}

sasazaki : dialog {
    label = "Quintavelo - Esquadrias Sasazaki";
    : row {
        : boxed_column {
            label = "Esquadrias";
            : list_box { key = "lista"; width = 32; height = 15; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 30; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "1"; label = "Milímetros"; }
        : radio_button { key = "0"; label = "Centímetros"; }
        : radio_button { key = "2"; label = "Metros"; }
    }
    spacer;
    ok_cancel_help;
}

eternit : dialog {
    label = "Quintavelo - Produtos Eternit";
    : row {
        : boxed_column {
            label = "Produtos";
            : list_box { key = "lista"; width = 16; height = 15; }
            : button { key = "dic"; label = "Dicionário..."; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 27; height = 14; fixed_width = true; fixed_height = true; color = 0; }
        }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "1"; label = "Milímetros"; }
        : radio_button { key = "0"; label = "Centímetros"; }
        : radio_button { key = "2"; label = "Metros"; }
    }
    spacer;
    ok_cancel_help;
}

// Paredes em planta: espessura, unidade do desenho e alinhamento em relação à linha indicada.
paredes : dialog {
    label = "Quintavelo - Paredes";
    : row {
        : boxed_column {
            label = "Espessura";
            : edit_box { key = "e"; label = "Espessura:"; edit_width = 8; edit_limit = 6; }
        }
        : boxed_radio_column {
            label = "Desenho em";
            : radio_button { key = "10.0"; label = "Milímetros"; }
            : radio_button { key = "1.00"; label = "Centímetros"; }
            : radio_button { key = "0.01"; label = "Metros"; }
        }
        : boxed_radio_column {
            label = "Alinhamento";
            : radio_button { key = "A"; label = "Face à esquerda"; }
            : radio_button { key = "B"; label = "Pelo eixo"; }
            : radio_button { key = "C"; label = "Face à direita"; }
        }
    }
    spacer;
    ok_cancel_help;
}
