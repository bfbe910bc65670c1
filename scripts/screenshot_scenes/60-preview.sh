# The server preview: Tools > "Preview mail...." (Ctrl+V) on the sample
# account "Home" (the first, chosen when the window opens), its headers
# fetched with Enter and one row checked by a click:
#   preview-window.png
start_program
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+v
preview="$(xdotool search --sync --onlyvisible --name '^Preview Mail$' | head -n 1)"
sleep 0.5
xdotool windowactivate --sync "$preview" key --clearmodifiers Return
sleep 2  # three headers, at once
# A row, below the toolbar and the list's header.
eval "$(xdotool getwindowgeometry --shell "$preview")"
xdotool mousemove $((X + 200)) $((Y + 70)) click 1
xdotool mousemove 0 0
sleep 0.5
capture preview-window.png
wmctrl -i -c "$preview"
sleep 0.5
close_program "$window"
