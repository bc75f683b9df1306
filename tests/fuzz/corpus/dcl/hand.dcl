@include "base.dcl"
amostra : dialog {
  label = "Amostra";
  initial_focus = "nome";
  : row {
    : column { : edit_box { key = "nome"; label = "Nome:"; edit_width = 20; value = "abc"; }
               : popup_list { key = "tipo"; width = 12; } }
    : image_button { key = "img"; width = 30; height = 13; color = -2; fixed_width = true; }
  }
  : list_box { key = "lista"; height = 6; multiple_select = true; tabs = "8 16"; }
  : toggle { key = "t"; label = "Rodar"; value = "1"; }
  : slider { key = "s"; min_value = 0; max_value = 100; small_increment = 5; }
  : text { key = "msg"; label = "\"citado\" \\ \t"; alignment = centered; }
  ok_cancel_help_errtile;
}
