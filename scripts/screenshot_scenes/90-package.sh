# The Debian package as a user gets it, started the way a web browser starts
# a mail-to link:
#   package-newmail.png  the packaged tidewing, unpacked with dpkg -x into a
#                        scratch root, started with -NewMail and a link on
#                        the sample home: the main window and a new message
# The package is $TIDEWING_PACKAGE when set; otherwise scripts/package makes
# it (quick when build/release is up to date: it only packs).
package_deb="${TIDEWING_PACKAGE:-}"
if [ -z "$package_deb" ]; then
  package_deb="$("$root/scripts/package" | tail -n 1)"
fi
package_root="$work/package-root"
rm -rf "$package_root"
dpkg -x "$package_deb" "$package_root"
# The desktop finds the package's icon and desktop files under the scratch
# root as it would under /usr; the Qt libraries are the system's, as the
# package's dependencies say.
XDG_DATA_DIRS="$package_root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
  "$package_root/usr/bin/tidewing" -NewMail "mailto:bob@example.net?subject=Hello%20from%20the%20package&cc=carol@example.com" \
  >>"$work/tidewing.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
composition="$(xdotool search --sync --onlyvisible --name '^Hello from the package - ' | head -n 1)"
window="$(xdotool search --sync --onlyvisible --name '^Corvane Tidewing' | head -n 1)"
xdotool windowactivate --sync "$composition"
sleep 1.5
capture package-newmail.png
wmctrl -i -c "$composition"
sleep 0.5
close_program "$window"
