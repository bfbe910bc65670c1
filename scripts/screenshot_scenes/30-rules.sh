# The rules windows, driven through the main window's menus and keys:
#   rules-incoming-window.png   Tools > "Manage incoming rules" with four rules
#   rules-outgoing-window.png   Tools > "Manage outgoing rules" with two rules
#   rule-editor.png             "Create an incoming rule" (Ctrl+K) on the
#                               focused message: its subject as the criteria
# The rules are written into the sample home as the program writes them.
printf '%s\r\n' \
  '[Rule #1]' 'Criteria=invoice' 'CriteriaType=2' 'CriteriaField=1' 'ActionType=1' \
  'DownloadDestination=Inbox.twm' 'ForwardAddress=' 'SoundFile=' \
  '[Rule #2]' 'Criteria=newsletter@example.com' 'CriteriaType=2' 'CriteriaField=0' 'ActionType=0' \
  'DownloadDestination=Inbox.twm' 'ForwardAddress=' 'SoundFile=' \
  '[Rule #3]' 'Criteria=Home' 'CriteriaType=0' 'CriteriaField=5' 'ActionType=4' \
  'DownloadDestination=Inbox.twm' 'ForwardAddress=' 'SoundFile=/usr/share/sounds/chime.wav' \
  '[Rule #4]' 'Criteria=urgent' 'CriteriaType=2' 'CriteriaField=1' 'ActionType=5' \
  'DownloadDestination=Inbox.twm' 'ForwardAddress=ann.mobile@example.org' 'SoundFile=' \
  >"$home/TW35_IncomingRules.ini"
printf '%s\r\n' \
  '[Rule #1]' 'Criteria=bob@example.net' 'CriteriaType=2' 'CriteriaField=2' 'ActionType=1' \
  'MoveDestination=Trash.twm' 'SoundFile=' \
  '[Rule #2]' 'Criteria=Office' 'CriteriaType=0' 'CriteriaField=5' 'ActionType=3' \
  'MoveDestination=Sent Items.twm' 'SoundFile=/usr/share/sounds/sent.wav' \
  >"$home/TW35_OutgoingRules.ini"

start_program
xdotool windowactivate --sync "$window" key --clearmodifiers alt+t
sleep 0.5
xdotool key --clearmodifiers i
rules_window="$(xdotool search --sync --onlyvisible --name '^Incoming rules$' | head -n 1)"
sleep 0.5
xdotool windowactivate --sync "$rules_window" key --clearmodifiers Down
sleep 0.5
capture rules-incoming-window.png
wmctrl -i -c "$rules_window"
sleep 0.5

xdotool windowactivate --sync "$window" key --clearmodifiers alt+t
sleep 0.5
xdotool key --clearmodifiers o
rules_window="$(xdotool search --sync --onlyvisible --name '^Outgoing rules$' | head -n 1)"
sleep 1
capture rules-outgoing-window.png
wmctrl -i -c "$rules_window"
sleep 0.5

# The newest message of the Inbox, then its rule.
xdotool windowactivate --sync "$window" key --clearmodifiers Home
sleep 0.5
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+k
editor="$(xdotool search --sync --onlyvisible --name '^Incoming rule properties$' | head -n 1)"
sleep 1
capture rule-editor.png
xdotool windowactivate --sync "$editor" key --clearmodifiers Escape
sleep 0.5
close_program "$window"
