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
