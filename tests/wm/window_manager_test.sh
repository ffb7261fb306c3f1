#!/usr/bin/env bash
# The real program under a window manager (openbox on a private Xvfb), driven with xdotool, checked
# through what the window manager was told and does: which windows are transient for the frame,
# the stacking order, where the keyboard is, what title-bar actions a box allows, and whether a
# window opened at the screen's edge lies within the screen.
# Usage: window_manager_test.sh PROGRAM SEEDER. Exits 77 (skipped) when a tool is missing.
set -u
program="$(readlink -f "$1")"
seeder="$(readlink -f "$2")"

for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work="$(mktemp -d /tmp/prescripts-wm-XXXXXX)"
pids=()
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p="${pids[i]}"
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  [ -n "${PRESCRIPTS_WM_SHOTS:-}" ] && cp "$work/program.log" "$PRESCRIPTS_WM_SHOTS/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

checks=0
failures=0
started=$(date +%s%N)
# PRESCRIPTS_WM_SHOTS=folder keeps a screenshot of the screen at every check (import, if installed).
shot() {
  [ -n "${PRESCRIPTS_WM_SHOTS:-}" ] && command -v import >/dev/null 2>&1 &&
    import -window root "$PRESCRIPTS_WM_SHOTS/check-$checks.png" 2>/dev/null
  return 0
}
pass() { checks=$((checks + 1)); echo "ok   $checks $1"; shot; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL $checks $1"; shot; }
check() {  # check "what" command...
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# Polls `command...` every 50 ms until it succeeds or `seconds` have passed.
wait_until() {
  local seconds="$1"; shift
  local until=$(($(date +%s%N) + seconds * 1000000000))
  until "$@"; do
    [ "$(date +%s%N)" -ge "$until" ] && return 1
    sleep 0.05
  done
}

# --- The display, the window manager, the data and the program -----------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
has_display() { [ -s "$work/display" ]; }
wait_until 20 has_display || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 20 wm_running || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

mkdir -p "$work/data" "$work/home"
"$seeder" "$work/data" || { echo "seeding the data folder failed"; exit 1; }
(cd "$work/data" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home" \
    QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1) &
pids+=($!)

# --- What the window manager knows ---------------------------------------------------------------
# The first mapped window whose name matches `pattern` (an extended regex), or nothing.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Waits for it and prints its id.
wait_window() {
  local id=""
  found() { id="$(window_named "$1")"; [ -n "$id" ]; }
  wait_until "${2:-20}" found "$1" && echo "$id"
}
gone() { [ -z "$(window_named "$1")" ]; }
dec() { printf '%d' "$1"; }
active() { dec "$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -n1)"; }
is_active() { [ "$(active)" = "$1" ]; }
transient_for() { local t; t="$(xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')"; [ -n "$t" ] && dec "$t"; }
# Where `id` stands in the stacking order, bottom first.
stack_place() {
  local n=0 w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'); do
    [ "$(dec "$w")" = "$1" ] && { echo "$n"; return; }
    n=$((n + 1))
  done
  echo -1
}
above() { [ "$(stack_place "$1")" -gt "$(stack_place "$2")" ]; }
# A window's outer rectangle with the window manager's frame: x y width height.
outer() {
  local x y w h l r t b
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*$' | tr -d ,)
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}
within_screen() {
  local x y w h
  read -r x y w h < <(outer "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ]
}
# `id`'s centre lies within `over`'s outer rectangle: it opened over that window.
opens_over() {
  local x y w h ox oy ow oh cx cy
  read -r x y w h < <(outer "$1")
  read -r ox oy ow oh < <(outer "$2")
  cx=$((x + w / 2)) cy=$((y + h / 2))
  [ "$cx" -ge "$ox" ] && [ "$cy" -ge "$oy" ] && [ "$cx" -lt $((ox + ow)) ] && [ "$cy" -lt $((oy + oh)) ]
}
# _MOTIF_WM_HINTS = flags, functions, decorations: neither the minimise (8) and maximise (16)
# functions nor their buttons (32, 64) asked for.
no_min_max() {
  local f d
  read -r f d < <(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= [^,]*, \([^,]*\), \([^,]*\).*/\1 \2/p')
  [ -n "$f" ] && [ $((f & 24)) -eq 0 ] && [ $((d & 96)) -eq 0 ]
}
minimised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
# None of the windows is minimised.
on_screen() { local w; for w in "$@"; do minimised "$w" && return 1; done; return 0; }
has_icon() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; }
# Keys typed faster than any typist: the whole burst at once, a millisecond apart, nothing sent
# again. (With no gap at all, Xvfb and xdotool now and then hand the program fewer keys than were
# sent: keys that never reach it, whoever holds them.)
burst() { xdotool key --clearmodifiers --delay 1 "$@"; }
# A word typed a key at a time, as part of a burst.
letters() { local w="$1" i; for ((i = 0; i < ${#w}; i++)); do printf '%s ' "${w:i:1}"; done; }
tabs() { local i; for ((i = 0; i < $1; i++)); do printf 'Tab '; done; }
# What the files hold, read by another program beside the running one: "rx drug|purpose|cost"
# lines, then "ref list count" lines.
stored() { "$seeder" "$work/data" --stored 2>/dev/null; }
rows() { stored | grep -c '^rx '; }
has_rows() { [ "$(rows)" -eq "$1" ]; }

# --- The start-up reminders over the frame --------------------------------------------------------
frame=$(wait_window '^Brindlecrest' 30) || { echo "the frame did not open"; cat "$work/program.log"; exit 1; }
reminders=$(wait_window '^Refill Reminders') || { echo "the start-up reminders did not open"; exit 1; }
check "the reminders are transient for the frame" [ "$(transient_for "$reminders")" = "$frame" ]
check "the reminders open over the frame" opens_over "$reminders" "$frame"
check "the reminders stand above the frame" above "$reminders" "$frame"
check "the reminders have the keyboard" wait_until 10 is_active "$reminders"

# A click on a part of the frame the reminders do not cover.
read -r fx fy fw fh < <(outer "$frame")
xdotool mousemove $((fx + fw - 20)) $((fy + fh - 40)) click 1
check "after a click on the frame the reminders still stand above it" above "$reminders" "$frame"
check "after a click on the frame the keyboard is on the reminders" wait_until 10 is_active "$reminders"

# A double click on the frame's title bar maximises it (openbox's default binding).
maximised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
title_double_click() {
  local x y w h
  read -r x y w h < <(outer "$1")
  xdotool mousemove $((x + 60)) $((y + 8)) click --repeat 2 --delay 80 1
}
title_double_click "$frame"
check "the frame maximises" wait_until 10 maximised "$frame"
check "over the maximised frame the reminders stand above it" above "$reminders" "$frame"
check "over the maximised frame the keyboard is on the reminders" wait_until 10 is_active "$reminders"
title_double_click "$frame"
unmaximised() { ! maximised "$1"; }
wait_until 10 unmaximised "$frame"
xdotool windowactivate "$frame" 2>/dev/null
check "activating the frame brings the reminders forward with the keyboard" wait_until 10 is_active "$reminders"
check "the reminders still stand above the frame" above "$reminders" "$frame"

xdotool key --clearmodifiers Escape
check "Escape closes the reminders" wait_until 10 gone '^Refill Reminders'
check "the keyboard goes back to the frame" wait_until 10 is_active "$frame"

# --- The person chooser, and the box its report shows when nobody is chosen --------------------
burst alt+r Down Return
if chooser=$(wait_window "^Choose Person's Name"); then
  check "the person chooser is transient for the frame" [ "$(transient_for "$chooser")" = "$frame" ]
  check "the person chooser opens over the frame" opens_over "$chooser" "$frame"
  check "the person chooser has the keyboard" wait_until 10 is_active "$chooser"
  xdotool key --clearmodifiers Escape  # nobody chosen: the report finds nothing and says so
else
  fail "the person chooser opens from Reports"
fi

# --- A message box: title and close only, and back with the keyboard once minimised -------------
if box=$(wait_window '^No Records'); then
  check "the box is transient for the frame" [ "$(transient_for "$box")" = "$frame" ]
  check "the box opens over the frame" opens_over "$box" "$frame"
  check "the box has the keyboard" wait_until 10 is_active "$box"
  check "the box cannot be maximised" sh -c "! xprop -id $box _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE"
  check "the box asks for no minimise or maximise" no_min_max "$box"
  # openbox offers a dialog's minimise whatever the window asks for, and minimises the frame with
  # it: the program brings both back, so the screen is never left without a window to click.
  xdotool windowminimize "$box"
  check "a minimised box comes back with its frame" wait_until 10 on_screen "$box" "$frame"
  check "the box back has the keyboard" wait_until 10 is_active "$box"
  check "the box back stands above the frame" above "$box" "$frame"
  xdotool key --clearmodifiers Return
  check "the box is answered from the keyboard" wait_until 10 gone '^No Records'
  check "the person chooser closes after its report" wait_until 10 gone "^Choose Person's Name"
else
  fail "the report of nobody says it found no records"
fi
wait_until 10 is_active "$frame"

# --- A preview opened with the frame at the screen's bottom right --------------------------------
read -r fx fy fw fh < <(outer "$frame")
xdotool windowmove "$frame" $((1280 - fw)) $((1024 - fh))
at_bottom_right() { local x y w h; read -r x y w h < <(outer "$frame"); [ $((x + w)) -ge 1270 ] && [ $((y + h)) -ge 1014 ]; }
wait_until 10 at_bottom_right
burst alt+r Return
if preview=$(wait_window '^Report Preview'); then
  check "the preview is transient for the frame" [ "$(transient_for "$preview")" = "$frame" ]
  echo "     preview at $(outer "$preview" | awk '{printf "%d,%d %dx%d", $1, $2, $3, $4}') on a 1280x1024 screen"
  check "the preview lies within the screen" within_screen "$preview"
  check "the preview has the keyboard" wait_until 10 is_active "$preview"
  # The dialogs the preview's printing opens belong to the preview, not to the frame behind it.
  xdotool key --clearmodifiers alt+f p
  if print=$(wait_window '^Print$'); then
    check "the print dialog is transient for the preview" [ "$(transient_for "$print")" = "$preview" ]
    check "the print dialog opens over the preview" opens_over "$print" "$preview"
    check "the print dialog has the keyboard" wait_until 10 is_active "$print"
    read -r px py pw ph < <(outer "$preview")
    xdotool mousemove $((px + 60)) $((py + 8)) click 1  # the preview's title bar
    check "after a click on the preview the print dialog still stands above it" above "$print" "$preview"
    xdotool windowactivate "$print" 2>/dev/null
    wait_until 10 is_active "$print"
    xdotool key --clearmodifiers Escape
    check "Escape cancels the print dialog" wait_until 10 gone '^Print$'
  else
    fail "the preview's File > Print opens the print dialog"
  fi
  wait_until 10 is_active "$preview"
  xdotool key --clearmodifiers alt+f g
  if pages=$(wait_window '^Pages to Print'); then
    check "Pages to Print is transient for the preview" [ "$(transient_for "$pages")" = "$preview" ]
    check "Pages to Print opens over the preview" opens_over "$pages" "$preview"
    xdotool key --clearmodifiers Escape
    check "Escape closes Pages to Print" wait_until 10 gone '^Pages to Print'
  else
    fail "the preview's File > Pages to Print opens"
  fi
  wait_until 10 is_active "$preview"
  xdotool key --clearmodifiers Escape
  check "Escape closes the preview" wait_until 10 gone '^Report Preview'
else
  fail "the prescriptions report opens its preview"
fi

# --- Print Setup, the first item of the frame's File menu ----------------------------------------
wait_until 10 is_active "$frame"
burst alt+f Return
if setup=$(wait_window '^Print Setup'); then
  check "Print Setup is transient for the frame" [ "$(transient_for "$setup")" = "$frame" ]
  check "Print Setup opens over the frame" opens_over "$setup" "$frame"
  check "Print Setup has the keyboard" wait_until 10 is_active "$setup"
  xdotool key --clearmodifiers Escape
  check "Escape cancels Print Setup" wait_until 10 gone '^Print Setup'
else
  fail "File > Print Setup opens"
fi

# --- Help ---------------------------------------------------------------------------------------
wait_until 10 is_active "$frame"
burst alt+h Return
if help=$(wait_window ' Help$'); then
  check "help is transient for the frame" [ "$(transient_for "$help")" = "$frame" ]
  check "help opens over the frame" opens_over "$help" "$frame"
  check "help has the program's icon" has_icon "$help"
  check "help has the keyboard" wait_until 10 is_active "$help"
  xdotool windowminimize "$help"
  check "a minimised help window comes back with its frame" wait_until 10 on_screen "$help" "$frame"
  check "help back has the keyboard" wait_until 10 is_active "$help"
  xdotool key --clearmodifiers Escape
  check "Escape closes help" wait_until 10 gone ' Help$'
else
  fail "Help > Contents opens help"
fi

# --- About, the last item of the Help menu -------------------------------------------------------
wait_until 10 is_active "$frame"
burst alt+h Up Return
if about=$(wait_window '^About'); then
  check "About is transient for the frame" [ "$(transient_for "$about")" = "$frame" ]
  check "About opens over the frame" opens_over "$about" "$frame"
  check "About has the keyboard" wait_until 10 is_active "$about"
  xdotool key --clearmodifiers Escape
  check "Escape closes About" wait_until 10 gone '^About'
else
  fail "Help > About opens"
fi

# --- The calendar of a prescription's form --------------------------------------------------------
# Keys typed while a window opens are held for it, so the whole way there is typed at once: the
# list, its Insert, the form's twelfth stop (Date Filled's calendar button) and Space.
xdotool windowactivate "$frame" 2>/dev/null
wait_until 10 is_active "$frame"
xdotool key --clearmodifiers --delay 100 alt+p Return alt+i $(tabs 12) space
if calendar=$(wait_window '^Date Filled'); then
  check "the calendar is transient for the frame" [ "$(transient_for "$calendar")" = "$frame" ]
  check "the calendar opens over the frame" opens_over "$calendar" "$frame"
  check "the calendar has the keyboard" wait_until 10 is_active "$calendar"
  read -r fx fy fw fh < <(outer "$frame")
  xdotool mousemove $((fx + fw - 30)) $((fy + fh / 2)) click 1
  check "after a click on the frame the calendar still stands above it" above "$calendar" "$frame"
  check "after a click on the frame the keyboard is on the calendar" wait_until 10 is_active "$calendar"
  xdotool key --clearmodifiers Escape
  check "Escape closes the calendar" wait_until 10 gone '^Date Filled'
  check "the keyboard goes back to the frame, where the form is" wait_until 10 is_active "$frame"
else
  fail "the form's calendar opens"
fi

# --- One click on a caption button acts, also the first after a preview closed ---------------------
# The form and its list tiled side by side, the form (the active one) on the left: its title bar's
# maximise box stands a little left of the half's right edge. A maximised child names itself in the
# frame's title, and its restore box stands in the frame's menu bar, at the right.
client() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {print x, y, w}'; }
child_maximised() { xdotool getwindowname "$frame" | grep -q ' - \[.*\]$'; }
if [ -z "$(window_named '^Date Filled')" ]; then
  xdotool key --clearmodifiers alt+w i
  sleep 0.5
  read -r cx cy cw < <(client "$frame")
  xdotool mousemove $((cx + cw / 2 - 35)) $((cy + 30)) click 1
  check "one click on the form's maximise box maximises it" wait_until 5 child_maximised
  xdotool key --clearmodifiers alt+p
  if wait_window '^Report Preview' >/dev/null; then
    xdotool key --clearmodifiers Escape
    check "Escape closes the form's preview" wait_until 10 gone '^Report Preview'
    xdotool mousemove $((cx + cw - 32)) $((cy + 9)) click 1
    check "the first click after the preview closed restores the form" wait_until 5 sh -c "! xdotool getwindowname $frame | grep -q ' - \\['"
  else
    fail "the form's Print opens its preview"
  fi
fi

# --- Bursts: every key typed at once lands where it was typed for ------------------------------------
# The form the calendar was opened from is let go (it asks, its person filled in by default); the
# list has the keyboard.
burst Escape y
sleep 0.5
before=$(rows)
# Inserts, each name's first letters completed by the drug list's lookup before Tab leaves it.
# shellcheck disable=SC2046
burst alt+i $(letters amo) Tab alt+o alt+i $(letters lis) Tab alt+o alt+i $(letters met) Tab alt+o
check "three inserts typed at once are stored" wait_until 20 has_rows $((before + 3))
check "no drug is added to the list" sh -c "\"$seeder\" \"$work/data\" --stored | grep -qx 'ref drugs 3'"

# Bursts around a box: typed at full speed a key after the Return that answers the box is still
# lost now and then (about one run in twenty), so they run only when asked for
# (PRESCRIPTS_WM_BURSTS=1), as a measurement, not in the suite.
if [ -n "${PRESCRIPTS_WM_BURSTS:-}" ]; then
  # A refusal opened by Tab takes the keys typed after it: Return answers it, 7 replaces the refused
  # cost, Tab leaves it and Alt+O saves.
  before=$(rows)
  # shellcheck disable=SC2046
  burst alt+i $(letters met) $(tabs 13) a b c Tab Return 7 Tab alt+o
  check "the burst around a refusal stores its row" wait_until 20 has_rows $((before + 1))
  echo "     last row stored: $(stored | grep '^rx ' | tail -n 1)"
  check "with the cost typed after the refusal" sh -c "\"$seeder\" \"$work/data\" --stored | grep '^rx ' | tail -n 1 | grep -qx 'rx Metformin||7.00'"
  check "no box is left up" gone '^Changes will|is not a number'

  # "Changes will be lost!" opened by Ctrl+F4 takes the letter typed after it: n keeps the form (Alt+O
  # then saves it), y lets it go.
  before=$(rows)
  # shellcheck disable=SC2046
  burst alt+i $(letters lis) ctrl+F4 n alt+o
  check "Ctrl+F4, n and Alt+O store the row" wait_until 20 has_rows $((before + 1))
  # shellcheck disable=SC2046
  burst alt+i $(letters amo) ctrl+F4 y
  sleep 2
  check "Ctrl+F4 and y store nothing" has_rows $((before + 1))
  check "and leave no box up" gone '^Changes will'
fi

elapsed=$((($(date +%s%N) - started) / 1000000))
echo "$checks checks, $failures failed, in $elapsed ms"
[ "$failures" -eq 0 ]
