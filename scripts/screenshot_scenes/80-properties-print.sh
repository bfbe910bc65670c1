# The focused message's properties, a printed page, and the find window:
#   message-properties.png   "&Properties" (Alt+Enter) on the Inbox's first message
#   printed-page.png         the first page of Message > "Print to PDF..." of the
#                            same message, rendered by pdftoppm at 60 dpi
#   find-window-results.png  Tools > "&Find message..." (Ctrl+Shift+F) after a
#                            subject search for a word of the sample mail

# Waits (up to $2 tenths of a second, default 300) for a visible window whose
# name matches $1; prints its id.
scene80_window() {
  local found=""
  for _ in $(seq "${2:-300}"); do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
    [ -n "$found" ] && break
    sleep 0.1
  done
  if [ -z "$found" ]; then
    echo "screenshots: no window named '$1' appeared; the program said:" >&2
    cat "$work/tidewing.log" >&2
    exit 1
  fi
  echo "$found"
}

start_program
xdotool windowactivate --sync "$window" key --clearmodifiers Home
sleep 0.5
xdotool windowactivate --sync "$window" key --clearmodifiers alt+Return
properties="$(scene80_window '^Message properties window$')"
sleep 1
capture message-properties.png
xdotool windowactivate --sync "$properties" key --clearmodifiers Escape
sleep 0.5

printed_pdf="$work/printed-message.pdf"
rm -f "$printed_pdf"
xdotool windowactivate --sync "$window" key --clearmodifiers alt+m
sleep 0.5
xdotool key --clearmodifiers t
pdf_dialog="$(scene80_window '^Print to PDF$')"
sleep 0.5
xdotool windowactivate --sync "$pdf_dialog" key --clearmodifiers ctrl+a
xdotool type --delay 5 "$printed_pdf"
xdotool key --clearmodifiers Return
for _ in $(seq 300); do [ -s "$printed_pdf" ] && break; sleep 0.1; done
if [ ! -s "$printed_pdf" ]; then
  echo "screenshots: printing to $printed_pdf wrote nothing" >&2
  exit 1
fi
sleep 0.5
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$printed_pdf" "$out/printed-page"
echo "$out/printed-page.png"

xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+shift+f
find_window="$(scene80_window '^Find Message$')"
sleep 0.5
xdotool windowactivate --sync "$find_window" type --delay 20 "Quarterly"
xdotool key --clearmodifiers Return
scene80_window '^Find Message - Search Done$' 3000 >/dev/null
sleep 0.5
capture find-window-results.png
wmctrl -i -c "$find_window"
sleep 0.5
close_program "$window"
