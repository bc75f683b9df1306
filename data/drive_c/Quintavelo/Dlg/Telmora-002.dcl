// Area labels (barea, tarea): drawing unit and text height.
tarea : dialog {
    label = "Quintavelo - Áreas";
    : boxed_radio_column {
        label = "Unidade do desenho";
        : radio_button { key = "Milímetros";  label = "Milímetros"; }
        : radio_button { key = "Centímetros"; label = "Centímetros"; }
        : radio_button { key = "MEtros";      label = "Metros"; }
    }
    : boxed_column {
        label = "Texto da área";
        : edit_box {
            key = "hfonte";
            label = "Altura da fonte :";
            edit_width = 10;
            edit_limit = 30;
        }
    }
    spacer;
    ok_cancel_help;
}

// Bancada de cozinha ou banheiro: profundidade e posição da cuba.
bancadas : dialog {
    label = "Quintavelo - Bancadas";
    : boxed_column {
        label = "Esquema";
        : image { key = "i1"; width = 37.5; height = 5.6875; fixed_width = true; fixed_height = true; color = 0; }
    }
    : row {
        : boxed_column {
            label = "Medidas (centímetros)";
            : edit_box { key = "prof"; label = "Profundidade:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "ed_box_l"; label = "Afastamento à esquerda:"; edit_width = 6; edit_limit = 4; }
            : edit_box { key = "ed_box_d"; label = "Afastamento à direita:"; edit_width = 6; edit_limit = 4; }
        }
        : boxed_radio_column {
            label = "Posição da cuba";
            : radio_button { key = "e"; label = "À esquerda"; }
            : radio_button { key = "c"; label = "Centralizada"; }
            : radio_button { key = "d"; label = "À direita"; }
        }
        : boxed_radio_column {
            label = "Desenho em";
            : radio_button { key = "mm"; label = "mm"; }
            : radio_button { key = "cm"; label = "cm"; }
            : radio_button { key = "me"; label = "me"; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Bloco de identificação do desenho: detalhe, folha, conteúdo e escala.
ident : dialog {
    label = "Quintavelo - Bloco de identificação";
    : boxed_column {
        label = "Textos do bloco";
        : row {
            : edit_box { key = "det"; label = "Detalhe:"; edit_width = 4; edit_limit = 3; }
            : edit_box { key = "fol"; label = "Folha:"; edit_width = 4; edit_limit = 3; }
        }
        : edit_box { key = "con"; label = "Conteúdo:"; edit_width = 40; edit_limit = 50; }
        : edit_box { key = "esc"; label = "Escala:"; edit_width = 40; edit_limit = 50; }
    }
    : boxed_radio_row {
        label = "Desenho em";
        : radio_button { key = "mm"; label = "mm"; }
        : radio_button { key = "cm"; label = "cm"; }
        : radio_button { key = "me"; label = "me"; }
    }
    spacer;
    ok_cancel_help;
}

// Bancada em L tridimensional: braços, chanfro do canto, profundidade e altura do rodapé.
bancada_L : dialog {
    label = "Quintavelo - Bancada em L (3D)";
    : row {
        : boxed_column {
            label = "Esquema";
            : image { key = "i1"; width = 34.5; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Medidas (centímetros)";
            : edit_box { key = "MA"; label = "Braço A:"; edit_width = 8; }
            : edit_box { key = "MB"; label = "Braço B:"; edit_width = 8; }
            : edit_box { key = "MC"; label = "Chanfro C:"; edit_width = 8; }
            : edit_box { key = "PF"; label = "Profundidade:"; edit_width = 8; }
            : edit_box { key = "HR"; label = "Altura do rodapé:"; edit_width = 8; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Módulos de cozinha tridimensionais: modelo e dimensões do módulo.
coz3d : dialog {
    label = "Quintavelo - Módulos de cozinha (3D)";
    : row {
        : boxed_radio_column {
            label = "Modelo";
            : radio_button { key = "CZ3D-M1"; label = "Porta simples"; }
            : radio_button { key = "CZ3D-M2"; label = "Gavetas"; }
            : radio_button { key = "CZ3D-M3"; label = "Canto"; }
            : radio_button { key = "CZ3D-M4"; label = "Porta dupla"; }
            : radio_button { key = "CZ3D-M5"; label = "Estreito"; }
        }
        : boxed_column {
            label = "Visualização";
            : image { key = "i1"; width = 34.5; height = 13; fixed_width = true; fixed_height = true; color = 0; }
        }
        : boxed_column {
            label = "Dimensões (centímetros)";
            : edit_box { key = "X"; label = "X (profundidade):"; edit_width = 8; }
            : edit_box { key = "Y"; label = "Y (largura):"; edit_width = 8; }
            : edit_box { key = "Z"; label = "Z (altura):"; edit_width = 8; }
        }
    }
    spacer;
    ok_cancel_help;
}

// Nomes de ambientes: um botão por nome; o botão escolhido insere o nome.
palavras : dialog {
    label = "Quintavelo - Nomes de ambientes";
    : row {
        : column {
            : button { key = "Administração"; label = "Administração"; width = 18; fixed_width = true; }
            : button { key = "Almoço"; label = "Almoço"; width = 18; fixed_width = true; }
            : button { key = "Apoio"; label = "Apoio"; width = 18; fixed_width = true; }
            : button { key = "Ar-condicionado"; label = "Ar-condicionado"; width = 18; fixed_width = true; }
            : button { key = "Área construída"; label = "Área construída"; width = 18; fixed_width = true; }
            : button { key = "Banho"; label = "Banho"; width = 18; fixed_width = true; }
            : button { key = "Biblioteca"; label = "Biblioteca"; width = 18; fixed_width = true; }
            : button { key = "Circ."; label = "Circ."; width = 18; fixed_width = true; }
            : button { key = "Circulação"; label = "Circulação"; width = 18; fixed_width = true; }
        }
        : column {
            : button { key = "Controle"; label = "Controle"; width = 18; fixed_width = true; }
            : button { key = "Copa"; label = "Copa"; width = 18; fixed_width = true; }
            : button { key = "Cozinha"; label = "Cozinha"; width = 18; fixed_width = true; }
            : button { key = "Depósito"; label = "Depósito"; width = 18; fixed_width = true; }
            : button { key = "Desce"; label = "Desce"; width = 18; fixed_width = true; }
            : button { key = "Despensa"; label = "Despensa"; width = 18; fixed_width = true; }
            : button { key = "Elev."; label = "Elev."; width = 18; fixed_width = true; }
            : button { key = "Elevador"; label = "Elevador"; width = 18; fixed_width = true; }
            : button { key = "Entrada/Serviço"; label = "Entrada/Serviço"; width = 18; fixed_width = true; }
        }
        : column {
            : button { key = "Espera"; label = "Espera"; width = 18; fixed_width = true; }
            : button { key = "Estacionamento"; label = "Estacionamento"; width = 18; fixed_width = true; }
            : button { key = "Estar"; label = "Estar"; width = 18; fixed_width = true; }
            : button { key = "Estar íntimo"; label = "Estar íntimo"; width = 18; fixed_width = true; }
            : button { key = "Garagem"; label = "Garagem"; width = 18; fixed_width = true; }
            : button { key = "Guarita"; label = "Guarita"; width = 18; fixed_width = true; }
            : button { key = "Hall"; label = "Hall"; width = 18; fixed_width = true; }
            : button { key = "Hall/Portaria"; label = "Hall/Portaria"; width = 18; fixed_width = true; }
            : button { key = "Home Theater"; label = "Home Theater"; width = 18; fixed_width = true; }
        }
        : column {
            : button { key = "Jantar"; label = "Jantar"; width = 18; fixed_width = true; }
            : button { key = "Jardim"; label = "Jardim"; width = 18; fixed_width = true; }
            : button { key = "Lavabo"; label = "Lavabo"; width = 18; fixed_width = true; }
            : button { key = "Portaria"; label = "Portaria"; width = 18; fixed_width = true; }
            : button { key = "Protocolo"; label = "Protocolo"; width = 18; fixed_width = true; }
            : button { key = "Quarto"; label = "Quarto"; width = 18; fixed_width = true; }
            : button { key = "Recepção"; label = "Recepção"; width = 18; fixed_width = true; }
            : button { key = "Refeitório"; label = "Refeitório"; width = 18; fixed_width = true; }
            : button { key = "Restaurante"; label = "Restaurante"; width = 18; fixed_width = true; }
        }
        : column {
            : button { key = "Reuniões"; label = "Reuniões"; width = 18; fixed_width = true; }
            : button { key = "Saída"; label = "Saída"; width = 18; fixed_width = true; }
            : button { key = "Sala"; label = "Sala"; width = 18; fixed_width = true; }
            : button { key = "Secretaria"; label = "Secretaria"; width = 18; fixed_width = true; }
            : button { key = "Serviço"; label = "Serviço"; width = 18; fixed_width = true; }
            : button { key = "Sobe"; label = "Sobe"; width = 18; fixed_width = true; }
            : button { key = "Suíte"; label = "Suíte"; width = 18; fixed_width = true; }
            : button { key = "Vestíbulo"; label = "Vestíbulo"; width = 18; fixed_width = true; }
            : button { key = "Zelador"; label = "Zelador"; width = 18; fixed_width = true; }
        }
    }
    : row {
        : boxed_radio_column {
            label = "Escrita";
            : radio_button { key = "Est"; label = "Como está"; }
            : radio_button { key = "Min"; label = "minúsculas"; }
            : radio_button { key = "Mai"; label = "MAIÚSCULAS"; }
        }
        : boxed_radio_column {
            label = "Orientação";
            : radio_button { key = "00"; label = "Horizontal"; }
            : radio_button { key = "90"; label = "Vertical"; }
            : radio_button { key = "OU"; label = "Girar na tela"; }
        }
        : boxed_column {
            label = "Texto";
            : edit_box { key = "HF"; label = "Altura da fonte:"; edit_width = 8; edit_limit = 10; }
        }
    }
    spacer;
    : row {
        fixed_width = true;
        alignment = centered;
        : button { key = "cancel"; label = "Cancelar"; is_cancel = true; width = 12; }
        : button { key = "help"; label = "Ajuda"; width = 12; }
    }
}

// Altura da fonte pelo normógrafo e pela escala de plotagem.
normo : dialog {
    label = "Quintavelo - Normógrafo";
    : row {
        : boxed_column {
            label = "Normógrafo";
            : list_box { key = "lista"; width = 12; height = 14; }
        }
        : column {
            : boxed_column {
                label = "Plotagem";
                : edit_box { key = "escala"; label = "Escala 1:"; edit_width = 6; edit_limit = 5; }
            }
            : boxed_radio_column {
                label = "Unidade do desenho";
                : radio_button { key = "0.01"; label = "Metros"; }
                : radio_button { key = "1.00"; label = "Centímetros"; }
                : radio_button { key = "10.0"; label = "Milímetros"; }
            }
            : boxed_column {
                label = "Resultado";
                : edit_box { key = "edhfonte"; label = "Altura da fonte:"; edit_width = 10; }
            }
        }
    }
    spacer;
    ok_cancel_help;
}
