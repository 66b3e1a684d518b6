# The main window's layout, for the scripts that press its controls from outside: the
# numbers the window itself is built by. Written by the tool plumpsel_layout_sh:
#   build/tests/support/plumpsel_layout_sh >tests/support/layout.sh

# The client area's place on a screen with no window manager.
FORM1_X=281 FORM1_Y=113
# The controls in client coordinates.
NEU="45 550" AUTOMATIK="125 550" BEWERTUNGEN="205 550" ENDE="577 550"
MUSIK="559 24" SPIELER1="559 48" SPIELER2="559 72"
# The centre of cell (col, row) of the board image, at the window's first size.
cell_x() { echo $((1 + ($1 - 1) * 73 + 36)); }
cell_y() { echo $((1 + ($1 - 1) * 75 + 37)); }
