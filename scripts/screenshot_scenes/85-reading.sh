# An HTML newsletter as the main window shows it:
#   message-html-newsletter.png  a message sent as plain text and HTML
#                                (tests/fixtures/mime/html_newsletter.eml),
#                                imported into the Inbox as the newest
#                                message: its HTML form rendered, the remote
#                                banner image blocked
newsletter_mbox="$work/newsletter.mbox"
{
  echo "From news@example.com $(LC_ALL=C date -u '+%a %b %e %H:%M:%S %Y')"
  # Dated now, so it is the newest message and the one shown at start.
  sed "s/^Date: .*/Date: $(LC_ALL=C date -R)/" "$root/tests/fixtures/mime/html_newsletter.eml"
  echo
} >"$newsletter_mbox"
"$build/bin/tidewing-cli" --home "$home" import mbox "$newsletter_mbox" Inbox >/dev/null

start_program
xdotool windowactivate --sync "$window" key --clearmodifiers Home
sleep 1
capture message-html-newsletter.png
close_program "$window"
