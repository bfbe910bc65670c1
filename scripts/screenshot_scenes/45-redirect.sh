# The "Redirect email" dialog opened with Ctrl+Shift+R on the first message of
# the sample Inbox, an address typed so that its buttons are enabled.
start_program
xdotool windowactivate --sync "$window" key --clearmodifiers Home
sleep 0.5
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+shift+r
redirect_dialog="$(xdotool search --sync --onlyvisible --name '^Redirect email$' | head -n 1)"
xdotool windowactivate --sync "$redirect_dialog" type --delay 5 "erin@example.org"
sleep 0.5
capture redirect-dialog.png
xdotool windowactivate --sync "$redirect_dialog" key --clearmodifiers Escape
sleep 0.5
close_program "$window"
