#!/usr/bin/env bash
# End to end, as a new user would: starts the built program under Xvfb against a JACK
# dummy server that a metronome feeds, then with real X events clicks through the guided
# tour that the first start shows, clicks CAPTURE, lets it record, clicks STOP, drags a
# knob, presses SUGGEST and pins two moments, and after each step checks in a screenshot
# that the window shows what the step must change. A restart shows no tour; with a
# settings folder that cannot be made, every start shows it and nothing breaks.
#
#   standalone_e2e.sh <program> <scratch folder> [folder to keep the screenshots in]
set -u

if [ -z "${VANTORY_E2E_INSIDE:-}" ]; then
    program=$1 scratch=$2
    rm -rf "$scratch" && mkdir -p "$scratch/home/.config"
    # The program's own settings: its input unmuted, so that the metronome reaches the effect.
    cat >"$scratch/home/.config/KSV Vantory.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="shouldMuteInput" val="0"/></PROPERTIES>
XML
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" VANTORY_E2E_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

program=$1 scratch=$2 keep=${3:-}
[ -z "$keep" ] || mkdir -p "$keep"

# A server of our own beside any other on the machine, named after the scratch folder so
# that a run cut short leaves an entry in the machine's server table that the next run
# takes back; no client may start a server by itself.
export JACK_DEFAULT_SERVER="vantory-e2e-$(printf %s "$scratch" | cksum | cut -d ' ' -f 1)" JACK_NO_START_SERVER=1

# Ended in the reverse order of their start, each waited for: a JACK server that loses a
# client while it goes down dies without freeing its entry in the machine's server table,
# which holds only a few. A client whose server is already gone may hang on its way out,
# so each gets ten seconds before it is killed.
pids=()
cleanup() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

shot() { # shot [name]: the screen now, kept under that name when asked to
    import -window root "$scratch/now.png"
    [ -z "$keep" ] || [ -z "${1:-}" ] || cp "$scratch/now.png" "$keep/$1.png"
}

fail() {
    echo "FAIL: $*"
    shot failure
    cp "$scratch/now.png" "$scratch/failure.png"
    echo "screen at the failure: $scratch/failure.png; logs in $scratch"
    exit 1
}

until_true() { # until_true <seconds> <command...>: polls the command until it succeeds
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# Editor areas as x y w h in the editor's own pixels.
status_panel="178 117 444 28"
display_area="52 210 952 198"
goal_text="480 166 516 23"
knob_row="60 451 936 130"
clear_pins="905 117 96 28"

crop() { # crop <x y w h> <file>: that area of a screenshot, on stdout as PPM
    local x y w h
    read -r x y w h <<<"$1"
    convert "$2" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage ppm:-
}

count() { # count <area> <colour>: pixels of the last screenshot in the area close to the colour
    crop "$1" "$scratch/now.png" | convert - -alpha off -fuzz 15% -fill white -opaque "$2" \
        -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
has() { [ "$(count "$1" "$2")" -gt "${3:-20}" ]; } # has <area> <colour> [more than this many]
red='#c12c21' amber='#ffb060' grey='#9a958e'

remember() { crop "$1" "$scratch/now.png" >"$scratch/before.ppm"; } # remember <area>
changed() { # changed <area>: a new screenshot differs there from the remembered one
    shot
    [ "$(crop "$1" "$scratch/now.png" | compare -metric AE - "$scratch/before.ppm" null: 2>&1)" != 0 ]
}
status_is() { # status_is <colour>: the status text in a new screenshot has that colour alone
    shot
    for colour in "$red" "$amber" "$grey"; do
        if [ "$colour" = "$1" ]; then has "$status_panel" "$colour" || return 1
        else ! has "$status_panel" "$colour" || return 1; fi
    done
}
picture_shown() { shot && has "$display_area" "$amber" 5000; }

click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; } # click <x> <y> in the editor

drag() { # drag <x> <y> <dy>: press, move in steps, release
    local x=$((ox + $1)) y=$((oy + $2)) i
    xdotool mousemove "$x" "$y" mousedown 1
    for i in $(seq 1 12); do xdotool mousemove "$x" $((y + $3 * i / 12)); sleep 0.02; done
    xdotool mouseup 1
}

# Deaf to SIGPIPE, so that a client that dies under it cannot take it down uncleanly.
(trap '' PIPE && exec jackd --no-realtime -d dummy -r 48000 -p 512) >"$scratch/jackd.log" 2>&1 &
pids+=($!)
until_true 30 jack_lsp >/dev/null 2>&1 || fail "the JACK dummy server did not start"
jack_metro -n vantory-e2e-tone -b 150 -f 220 -A 0.7 -D 120 >"$scratch/metro.log" 2>&1 &
pids+=($!)

window_manager='' # set once a window manager runs
window_ready() {
    window=$(xdotool search --name '^KSV Vantory$' 2>/dev/null | head -1)
    [ -n "$window" ] || return 1
    # A window manager places the window before it shows it in the normal state.
    [ -z "$window_manager" ] || xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal' || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -ge 1060 ] && [ "$HEIGHT" -ge 640 ]
}

start_program() { # starts the program and finds the editor in its window (ox, oy)
    "$program" >>"$scratch/program.log" 2>&1 &
    program_pid=$!
    pids+=($program_pid)
    until_true 60 window_ready || fail "no window titled KSV Vantory of the editor's size"
    # The window's frame is as wide left, right and below; the title bar takes the rest.
    border=$(((WIDTH - 1060) / 2))
    ox=$((X + border)) oy=$((Y + HEIGHT - 640 - border))
}

quit_program() {
    kill -INT "$program_pid" # JUCE answers SIGINT with an orderly quit
    until_true 30 eval '! kill -0 "$program_pid" 2>/dev/null' || fail "the program did not quit"
    wait "$program_pid"
    local rc=$? pid kept=()
    # Gone, so its id may soon be another process's: the clean-up must not end it.
    for pid in "${pids[@]}"; do [ "$pid" = "$program_pid" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
    [ "$rc" -eq 0 ] || fail "the program exited with $rc"
}

# The tour dims the window; the lit NEXT (DONE on the last step) on its card is the widest
# key left bright: the lamps of AUTO and PEAK are narrower, and shine only in step 7's hole
# or once the tour has gone.
lit_key='rgb(253,220,165)'
tour_key() { # finds that key in the last screenshot (key_x, key_y: its centre); fails without a tour
    local centre
    centre=$(crop "0 0 1060 640" "$scratch/now.png" | convert - -alpha off -sample 50% -fuzz 6% -fill white \
        -opaque "$lit_key" -fill black +opaque white -define connected-components:verbose=true \
        -connected-components 8 null: | awk '$NF == "srgb(255,255,255)" { split ($2, box, "x"); split ($3, c, ",")
                     if (box[1] >= 30 && $4 >= 100) { printf "%d %d", 2 * c[1], 2 * c[2]; exit } }')
    [ -n "$centre" ] || return 1
    read -r key_x key_y <<<"$centre"
}
tour_shown() { shot && tour_key; }
key_moved() { tour_shown && [ "$key_x $key_y" != "$1" ]; } # key_moved <"x y" before>

walk_tour() { # clicks NEXT through the tour, then DONE; keeps a picture of every step when asked to
    local step last=""
    for step in $(seq 1 9); do
        until_true 10 key_moved "$last" || fail "step $step of the tour did not show"
        [ -z "$keep" ] || { sleep 0.5 && shot "tour-step$step"; } # once the highlight has arrived
        last="$key_x $key_y"
        click "$key_x" "$key_y"
    done
    until_true 10 eval '! tour_shown' || fail "DONE did not end the tour"
}

start_program

inputs_ready() { jack_lsp 2>/dev/null | grep -qx 'KSV Vantory:in_2'; }
until_true 30 inputs_ready || fail "the program opened no JACK inputs"
jack_connect vantory-e2e-tone:150_bpm "KSV Vantory:in_1" &&
    jack_connect vantory-e2e-tone:150_bpm "KSV Vantory:in_2" || fail "could not connect the metronome"

until_true 30 tour_shown || fail "the first start showed no tour"
walk_tour
until_true 30 status_is "$grey" || fail "the window never showed READY"
shot empty

click 112 131 # CAPTURE
until_true 20 status_is "$red" || fail "CAPTURE did not start a recording"
shot recording
remember "$status_panel"
until_true 20 changed "$status_panel" || fail "the recorded seconds do not count up"
sleep 2 # let it record a few bars

click 112 131 # STOP
until_true 20 status_is "$amber" || fail "STOP did not finish the capture"
until_true 60 picture_shown || fail "the display shows no simulated picture"
shot captured

# JUCE's JACK device restarts whenever the set of connected ports changes, and prepares
# the effect again at the same rate: a player that ends, one jack_disconnect. The capture
# stays on screen. A restart that kept it shows nothing, so every screenshot of a stretch
# after each change must still show it.
held() { # held <seconds> <command...>: the command succeeds at every look for that long
    local end=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -lt "$end" ]; do
        "$@" || return 1
        sleep 0.2
    done
}
feeds() { # the connections to the program's inputs, "source|input" a line
    local input
    for input in "KSV Vantory:in_1" "KSV Vantory:in_2"; do
        jack_lsp -c "$input" 2>/dev/null | awk -v input="$input" '
            $0 == input { mine = 1; next } /^[^ ]/ { mine = 0 } mine { sub (/^ +/, ""); print $0 "|" input }'
    done
}
still_captured() { status_is "$amber" && picture_shown; }
mapfile -t inputs < <(feeds)
[ "${#inputs[@]}" -ge 2 ] || fail "the program's inputs are not connected"
for feed in "${inputs[@]}"; do jack_disconnect "${feed%%|*}" "${feed#*|}" || fail "could not disconnect $feed"; done
until_true 10 eval '[ -z "$(feeds)" ]' || fail "the inputs stayed connected"
held 3 still_captured || fail "disconnecting the inputs wiped the capture"
for feed in "${inputs[@]}"; do jack_connect "${feed%%|*}" "${feed#*|}" || fail "could not reconnect $feed"; done
until_true 10 eval '[ "$(feeds | wc -l)" = "${#inputs[@]}" ]' || fail "the inputs did not reconnect"
held 3 still_captured || fail "reconnecting the inputs wiped the capture"

remember "$display_area"
drag 115 511 120 # THRESHOLD down
until_true 30 changed "$display_area" || fail "dragging THRESHOLD did not change the picture"
shot knob

remember "$knob_row"
! has "$goal_text" "$amber" || fail "the goal text is amber before SUGGEST"
click 426 177 # SUGGEST
until_true 20 changed "$knob_row" || fail "SUGGEST moved no knob"
shot
has "$goal_text" "$amber" || fail "SUGGEST shows no summary"

remember "$clear_pins"
click 352 340
click 652 340
until_true 20 changed "$clear_pins" || fail "pinning did not relabel CLEAR PINS"
shot pins

quit_program

# The tour's end is in the editor's settings file, so the next start shows none.
settings="$XDG_CONFIG_HOME/Brindlecote/KSV Vantory.settings"
grep -q '<VALUE name="tourSeen" val="1"/>' "$settings" || fail "the settings file does not keep the tour's end"
start_program
sleep 3 # a tour would show 200 ms after the window
until_true 10 status_is "$grey" || fail "the restarted window is not READY"
! tour_key || fail "a restart showed the tour again"
quit_program

# A plain file where the settings folder belongs: nothing can be kept, so every start
# shows the tour, and it still ends (Escape) and lets the window work.
rm -rf "$XDG_CONFIG_HOME/Brindlecote" && touch "$XDG_CONFIG_HOME/Brindlecote"
for run in 1 2; do
    start_program
    until_true 30 tour_shown || fail "start $run without a settings folder showed no tour"
    xdotool key Escape
    until_true 10 status_is "$grey" || fail "Escape did not end the tour at start $run"
    quit_program
done
echo "end to end: the tour, capture, stop, knob, SUGGEST and pins all showed; a restart showed no tour"

# Under a window manager (openbox), asked to maximise, the window keeps its size: also
# after a drag on its own title bar, whose move rewrites the window's size hints.
# Its start-up command runs once it has taken the display and settled the focus.
openbox --startup "touch '$scratch/openbox-ready'" >"$scratch/openbox.log" 2>&1 &
pids+=($!)
wm_running() { [ -e "$scratch/openbox-ready" ] && wmctrl -m >/dev/null 2>&1; }
until_true 30 wm_running || fail "openbox did not start"
window_manager=openbox
rm -rf "$XDG_CONFIG_HOME/Brindlecote" && mkdir "$XDG_CONFIG_HOME/Brindlecote"
cat >"$XDG_CONFIG_HOME/Brindlecote/KSV Vantory.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="tourSeen" val="1"/></PROPERTIES>
XML
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
maximise_refused() { # asks openbox to maximise the window; fails when its geometry changed
    local before="$X $Y $WIDTH $HEIGHT"
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    # Requests are handled in turn: once the window is above the others, the maximise is done.
    wmctrl -i -r "$window" -b add,above
    until_true 10 above || fail "openbox did not put the window above the others"
    wmctrl -i -r "$window" -b remove,above
    until_true 10 eval '! above' || fail "openbox kept the window above the others"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X $Y $WIDTH $HEIGHT" = "$before" ]
}
start_program
until_true 30 status_is "$grey" || fail "the window under openbox is not READY"
maximise_refused || fail "openbox maximised the window to ${WIDTH}x$HEIGHT at $X,$Y"

to="$((X + 60)) $((Y + 40))"
xdotool mousemove $((X + 500)) $((Y + 10)) mousedown 1 # on the title bar
for i in $(seq 1 10); do xdotool mousemove $((X + 500 + 6 * i)) $((Y + 10 + 4 * i)); sleep 0.02; done
xdotool mouseup 1
moved() { eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$X $Y" = "$to" ]; }
until_true 10 moved || fail "dragging the title bar did not move the window to $to"
ox=$((ox + 60)) oy=$((oy + 40))
maximise_refused || fail "after a move, openbox maximised the window to ${WIDTH}x$HEIGHT at $X,$Y"
status_is "$grey" && has "$knob_row" "$amber" || fail "the window's content is not in its place"
shot window-manager
quit_program
echo "under openbox, the window kept its size when asked to maximise, also after a move"
