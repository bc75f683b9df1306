// An installation without the kitchen files: only the dialog, to show that nothing is drawn.
clinha : dialog {
    label = "clinha";
    : radio_row {
        : radio_button { key = "4T"; label = "4T"; }
        : radio_button { key = "6T"; label = "6T"; }
    }
    : radio_row {
        : radio_button { key = "PS"; label = "PS"; }
        : radio_button { key = "PD"; label = "PD"; }
    }
    : radio_row {
        : radio_button { key = "GE"; label = "GE"; }
        : radio_button { key = "GF"; label = "GF"; }
    }
    : radio_row {
        : radio_button { key = "mm"; label = "mm"; }
        : radio_button { key = "cm"; label = "cm"; }
        : radio_button { key = "me"; label = "me"; }
    }
    : image { key = "i1"; width = 37.5; height = 6.5; color = 0; }
    ok_cancel_help;
}
