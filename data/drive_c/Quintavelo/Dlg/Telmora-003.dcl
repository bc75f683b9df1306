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

// Malha de eixos estruturais: vãos, medidas e canto de inserção.
malha : dialog {
    label = "Quintavelo - Malha de eixos";
    : row {
        : boxed_column {
            label = "Vãos";
            : edit_box { key = "f"; label = "Número de vãos em Y:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "c"; label = "Número de vãos em X:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "e"; label = "Medida do vão em Y:"; edit_width = 8; edit_limit = 7; }
            : edit_box { key = "E"; label = "Medida do vão em X:"; edit_width = 8; edit_limit = 7; }
            : edit_box { key = "t"; label = "Prolongamento dos eixos:"; edit_width = 8; edit_limit = 7; }
        }
        : boxed_radio_column {
            label = "Canto no ponto de inserção";
            : radio_button { key = "vse"; label = "Superior esquerdo"; }
            : radio_button { key = "vsd"; label = "Superior direito"; }
            : radio_button { key = "vid"; label = "Inferior direito"; }
            : radio_button { key = "vie"; label = "Inferior esquerdo"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Brise-soleil: lâminas horizontais empilhadas.
brizes : dialog {
    label = "Quintavelo - Brises";
    : boxed_column {
        label = "Lâminas";
        : edit_box { key = "co"; label = "Comprimento:"; edit_width = 8; edit_limit = 7; }
        : edit_box { key = "ba"; label = "Largura:"; edit_width = 8; edit_limit = 6; }
        : edit_box { key = "al"; label = "Altura:"; edit_width = 8; edit_limit = 6; }
        : edit_box { key = "nv"; label = "Número de lâminas:"; edit_width = 8; edit_limit = 5; }
        : edit_box { key = "es"; label = "Espaçamento:"; edit_width = 8; edit_limit = 7; }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "10.0"; label = "mm"; }
        : radio_button { key = "1.00"; label = "cm"; }
        : radio_button { key = "0.01"; label = "m"; }
    }
    spacer;
    ok_cancel_help;
}

// Pergolado: vigas paralelas lado a lado.
pergolado : dialog {
    label = "Quintavelo - Pergolado";
    : boxed_column {
        label = "Vigas";
        : edit_box { key = "co"; label = "Comprimento:"; edit_width = 8; edit_limit = 7; }
        : edit_box { key = "ba"; label = "Largura:"; edit_width = 8; edit_limit = 6; }
        : edit_box { key = "al"; label = "Altura:"; edit_width = 8; edit_limit = 6; }
        : edit_box { key = "nv"; label = "Número de vigas:"; edit_width = 8; edit_limit = 5; }
        : edit_box { key = "es"; label = "Espaçamento:"; edit_width = 8; edit_limit = 7; }
    }
    : boxed_radio_row {
        label = "Unidade do desenho";
        : radio_button { key = "10.0"; label = "mm"; }
        : radio_button { key = "1.00"; label = "cm"; }
        : radio_button { key = "0.01"; label = "m"; }
    }
    spacer;
    ok_cancel_help;
}
