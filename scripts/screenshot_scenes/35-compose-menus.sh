# The composition window's menus with their keys, from "New message" (Ctrl+N)
# on the main window:
#   compose-menu-file.png  the File menu: Send Now (Ctrl+Return), Save (Ctrl+S)
#   compose-menu-edit.png  the Edit menu: Undo, Redo, the edit keys and Find
#   compose-menu-tools.png the Tools menu: "Select recipients..." (Ctrl+Shift+B)
start_program
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+n
composition="$(xdotool search --sync --onlyvisible --name '^Message Composition$' | head -n 1)"
sleep 1
xdotool windowactivate --sync "$composition" type --delay 5 "Bob"
for menu in file edit tools; do
  xdotool windowactivate --sync "$composition" key --clearmodifiers "alt+${menu:0:1}"
  sleep 0.8
  capture "compose-menu-$menu.png"
  xdotool key --clearmodifiers Escape
  sleep 0.3
done
# Closing asks about the typed text: No.
wmctrl -i -c "$composition"
sleep 0.5
xdotool key --clearmodifiers alt+n
sleep 0.5
close_program "$window"
