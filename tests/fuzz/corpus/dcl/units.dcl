// Drawing units: the factor that turns centimetres into drawing units.
setup : dialog {
    label = "Quintavelo - Unidades do desenho";
    : boxed_radio_column {
        label = "Desenhar em";
        : radio_button { key = "10.0"; label = "Milímetros"; }
        : radio_button { key = "1.0";  label = "Centímetros"; }
        : radio_button { key = "0.01"; label = "Metros"; }
    }
    spacer;
    ok_cancel;
}
