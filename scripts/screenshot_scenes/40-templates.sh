# Message templates.
#   templates-window.png       "Message templates" with two templates
#   template-editor.png        the template editor showing the first one
#   template-selection.png     the real program's "New message from template..."
#   compose-from-template.png  the composition window that template opens
# The two windows that manage templates are drawn by a small program from a
# sample home of their own; the chooser and the composition window come from
# the running program, through the "&Message" menu, on two templates written
# to the sample home.
# targets: compose_template_screenshots
"$build/bin/compose_template_screenshots" "$out"

printf 'Dear Bob,\r\n\r\nThe mooring is booked from Friday to Sunday.\r\n' >"$work/booking.txt"
printf '[Mooring booking reply]\r\nSubject=Your mooring booking\r\nTo=bob@example.org\r\nCC=\r\nBCC=\r\n' \
  >"$home/TW35_Templates.ini"
printf 'Signature=\r\nAccount=Home\r\nTextFile=%s\r\nFocusedItem=0\r\n\r\n' "$work/booking.txt" \
  >>"$home/TW35_Templates.ini"
printf '[Weekly report]\r\nSubject=Weekly report\r\nTo=team@example.org\r\nFocusedItem=0\r\n' \
  >>"$home/TW35_Templates.ini"

start_program
# "New message from template..." is the entry after "&New message".
xdotool windowactivate --sync "$window" key --clearmodifiers alt+m
sleep 0.5
xdotool key --clearmodifiers Down Return
chooser="$(xdotool search --sync --onlyvisible --name '^Template Selection$' | head -n 1)"
sleep 0.5
capture template-selection.png
xdotool windowactivate --sync "$chooser" key --clearmodifiers Return
composition="$(xdotool search --sync --onlyvisible --name 'Message Composition$' | head -n 1)"
sleep 1
capture compose-from-template.png
# Nothing was typed, so the window closes without asking.
wmctrl -i -c "$composition"
sleep 0.5
close_program "$window"
