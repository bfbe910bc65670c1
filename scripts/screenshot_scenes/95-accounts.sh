# Setting up an account from its address and signing in with OAuth 2.0,
# through Tools > "Manage accounts" (Ctrl+L) and its "New" button:
#   account-find-settings.png  "Create new account" after "Find settings" on a
#                              Gmail address: the provider's servers filled in
#                              and OAuth 2.0 with Google chosen
#   account-sign-in-window.png "Sign in..." waiting for the browser, with the
#                              address to open shown
#   account-sign-in-no-client-id.png  the same window on Microsoft, for which
#                              this build has no client id
# The sample options get a made-up Google client id so that the sign-in
# starts; the virtual screen has no browser, so the window keeps waiting.
printf '%s\r\n' '[OAuth]' 'GoogleClientId=1234567890-sample.apps.googleusercontent.com' >>"$home/TW35_Options.ini"

start_program
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+l
accounts="$(xdotool search --sync --onlyvisible --name '^Accounts$' | head -n 1)"
sleep 0.5
xdotool windowactivate --sync "$accounts" key --clearmodifiers alt+n
create="$(xdotool search --sync --onlyvisible --name '^Create new account$' | head -n 1)"
sleep 0.5
# The page's tab has the focus; Tab walks to the account name, the name and
# the address, selecting what each holds.
xdotool windowactivate --sync "$create" key --clearmodifiers Tab
xdotool type --delay 20 "Gmail"
xdotool key --clearmodifiers Tab
xdotool type --delay 20 "Ann Lee"
xdotool key --clearmodifiers Tab
xdotool type --delay 20 "ann.lee@gmail.com"
xdotool key --clearmodifiers alt+f
sleep 1
capture account-find-settings.png

xdotool windowactivate --sync "$create" key --clearmodifiers alt+i
sign_in=""
for _ in $(seq 100); do
  sign_in="$(xdotool search --onlyvisible --name '^Sign in to Google$' 2>/dev/null | head -n 1 || true)"
  [ -n "$sign_in" ] && break
  sleep 0.1
done
if [ -z "$sign_in" ]; then
  echo "screenshots: the sign-in window did not open" >&2
  exit 1
fi
sleep 1
capture account-sign-in-window.png
xdotool windowactivate --sync "$sign_in" key --clearmodifiers alt+c
sleep 0.5
# Alt+P: the provider list; Microsoft is the first.
xdotool windowactivate --sync "$create" key --clearmodifiers alt+p Up
sleep 0.5
capture account-sign-in-no-client-id.png
xdotool windowactivate --sync "$create" key --clearmodifiers Escape
sleep 0.5
wmctrl -i -c "$accounts"
sleep 0.5
close_program "$window"
