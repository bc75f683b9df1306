// An installation without the fixture files: only the dialog, to show that nothing is drawn.
lban : dialog {
    label = "lban";
    : radio_column {
        : radio_button { key = "1"; label = "1"; }
        : radio_button { key = "2"; label = "2"; }
        : radio_button { key = "3"; label = "3"; }
        : radio_button { key = "4"; label = "4"; }
        : radio_button { key = "5"; label = "5"; }
    }
    : image { key = "i"; width = 20; height = 6; color = 0; }
    ok_cancel_help;
}
