# A new account as a new user meets it, through Tools > "Manage accounts"
# (Ctrl+L) and its "New" button:
#   new-account-window.png          "Create new account" as it opens: empty
#                                   fields with greyed samples
#   new-account-window-servers.png  its Servers page: the server samples and
#                                   the standard ports
start_program
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+l
accounts="$(xdotool search --sync --onlyvisible --name '^Accounts$' | head -n 1)"
sleep 0.5
xdotool windowactivate --sync "$accounts" key --clearmodifiers alt+n
create="$(xdotool search --sync --onlyvisible --name '^Create new account$' | head -n 1)"
sleep 1
capture new-account-window.png
# The page's tab has the focus; Right moves to the next page.
xdotool windowactivate --sync "$create" key --clearmodifiers Right
sleep 0.5
capture new-account-window-servers.png
xdotool windowactivate --sync "$create" key --clearmodifiers Escape
sleep 0.5
wmctrl -i -c "$accounts"
sleep 0.5
close_program "$window"
