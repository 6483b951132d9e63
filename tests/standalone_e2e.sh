#!/usr/bin/env bash
# End to end, as a new user would: starts the built program under Xvfb against a JACK
# dummy server that a metronome feeds, then with real X events clicks through the guided
# tour that the first start shows, clicks CAPTURE, lets it record, clicks STOP, drags a
# knob, presses SUGGEST and pins two moments, and after each step checks in a screenshot
# that the window shows what the step must change. A restart shows no tour and works by
# keyboard; with a settings folder that cannot be made, every start shows it and nothing
# breaks. Under a window manager the window keeps its size and works by keyboard.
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
xset r off # a key held down stays one key stroke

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
header="46 4 968 38"
status_panel="178 117 444 28"
display_area="52 210 952 198"
goal_text="480 166 516 23"
knob_row="60 451 936 130"
clear_pins="905 117 96 28"
peak_lamp="896 75 32 15"
rms_lamp="952 75 32 15"

crop() { # crop <x y w h> <file>: that area of a screenshot, on stdout as PPM
    local x y w h
    read -r x y w h <<<"$1"
    convert "$2" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage ppm:-
}

count() { # count <area> <colour> [how close, 15% unless told]: pixels of the last screenshot in the area close to the colour
    crop "$1" "$scratch/now.png" | convert - -alpha off -fuzz "${3:-15%}" -fill white -opaque "$2" \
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

drag_on_screen() { # drag_on_screen <x> <y> <dx> <dy> [key held]: press, move in steps, release
    local x=$1 y=$2 i
    [ -z "${5:-}" ] || xdotool keydown "$5"
    xdotool mousemove "$x" "$y" mousedown 1
    for i in $(seq 1 12); do xdotool mousemove $((x + $3 * i / 12)) $((y + $4 * i / 12)); sleep 0.02; done
    xdotool mouseup 1
    [ -z "${5:-}" ] || xdotool keyup "$5"
}
drag() { drag_on_screen $((ox + $1)) $((oy + $2)) 0 "$3"; } # drag <x> <y> <dy> in the editor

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
    find_editor
}
find_editor() { # the editor's place on the screen (ox, oy), from the window's
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The window's frame is as wide left, right and below; the title bar takes the rest.
    local border=$(((WIDTH - 1060) / 2))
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

# lamp_lit <lamp area>: in the last screenshot; an unlit cap's highlight is 13% from the lit colour
lamp_lit() { [ "$(count "$1" "$lit_key" 6%)" -gt 50 ]; }
lit_alone() { shot && lamp_lit "$1" && ! lamp_lit "$2"; } # lit_alone <lamp> <other lamp>

# As a desktop program: the window has the keyboard as it opens, and Tab gives it to the
# first control, which shows it; a click gives a lamp button the keyboard, Tab the next,
# and Space and Return press the one that has it; the arrows turn a clicked knob.
works_by_keyboard() {
    xdotool mousemove $((ox + 530)) $((oy + 300)) # over the window: keys reach it without a window manager
    shot && remember "$header"
    xdotool key Tab
    until_true 10 changed "$header" || fail "Tab showed no control of the header strip with the keyboard"
    click 912 82 # PEAK
    until_true 10 lit_alone "$peak_lamp" "$rms_lamp" || fail "PEAK did not light alone"
    xdotool key Tab space # to RMS
    until_true 10 lit_alone "$rms_lamp" "$peak_lamp" || fail "Space did not press RMS, which Tab gave the keyboard"
    xdotool key shift+Tab Return # back to PEAK
    until_true 10 lit_alone "$peak_lamp" "$rms_lamp" || fail "Return did not press PEAK, which Shift+Tab gave the keyboard"
    remember "$knob_row"
    click 115 511 # THRESHOLD, without a drag
    until_true 10 changed "$knob_row" || fail "the clicked knob does not show that it has the keyboard"
    shot && remember "$knob_row"
    xdotool key Down Down Down
    until_true 10 changed "$knob_row" || fail "the arrows did not turn the clicked knob"
}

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
connect_metronome() {
    until_true 30 inputs_ready || fail "the program opened no JACK inputs"
    jack_connect vantory-e2e-tone:150_bpm "KSV Vantory:in_1" &&
        jack_connect vantory-e2e-tone:150_bpm "KSV Vantory:in_2" || fail "could not connect the metronome"
}
start_recording() {
    click 112 131 # CAPTURE
    until_true 20 status_is "$red" || fail "CAPTURE did not start a recording"
}
stop_recording() {
    click 112 131 # STOP
    until_true 20 status_is "$amber" || fail "STOP did not finish the capture"
    until_true 60 picture_shown || fail "the display shows no simulated picture"
}
connect_metronome

until_true 30 tour_shown || fail "the first start showed no tour"
walk_tour
until_true 30 status_is "$grey" || fail "the window never showed READY"
shot empty

start_recording
shot recording
remember "$status_panel"
until_true 20 changed "$status_panel" || fail "the recorded seconds do not count up"
sleep 2 # let it record a few bars
stop_recording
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

# Every menu, box and dialog that closes must leave at once the picture that a repaint of
# the whole window gives: one that stays shows the closed menu, as if it were still open.
popups() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$window"; }
area_of() { # area_of <window...>: the screen area that the windows cover with their frames, "x y w h"
    local X Y WIDTH HEIGHT WINDOW SCREEN w l r t b x0=100000 y0=100000 x1=0 y1=0
    for w in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        read -r l r t b <<<"$(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
        x0=$((X - ${l:-0} < x0 ? X - ${l:-0} : x0)) y0=$((Y - ${t:-0} < y0 ? Y - ${t:-0} : y0))
        x1=$((X + WIDTH + ${r:-0} > x1 ? X + WIDTH + ${r:-0} : x1))
        y1=$((Y + HEIGHT + ${b:-0} > y1 ? Y + HEIGHT + ${b:-0} : y1))
    done
    echo "$x0 $y0 $((x1 - x0)) $((y1 - y0))"
}
screen_area() { # screen_area <x y w h>: that area of the screen now, on stdout as PPM
    local x y w h
    read -r x y w h <<<"$1"
    import -window root -crop "${w}x${h}+$x+$y" +repage ppm:-
}
shown_popups="" # of the last step
open_popup() { # open_popup <name> <command...>: the command opens the popup; the pointer then leaves
    "${@:2}"
    until_true 10 eval 'shown_popups=$(popups); [ -n "$shown_popups" ]' || fail "$1 did not open"
    # Parked outside every window, the pointer cannot change what the windows show.
    xdotool mousemove 1 1
}
closes_clean() { # closes_clean <name> <popup it opens, or -> <command...>
    local name=$1 next=$2 before=$shown_popups area w
    [ -n "$before" ] || fail "no $name to close"
    area=$(area_of $before)
    "${@:3}"
    still_shown() { for w in $before; do popups | grep -qx "$w" && return 0; done; return 1; }
    until_true 10 eval '! still_shown' || fail "$name did not close"
    shown_popups=$(popups)
    if [ "$next" != - ]; then
        until_true 10 eval 'shown_popups=$(popups); [ -n "$shown_popups" ]' || fail "$next did not open"
        xdotool mousemove 1 1
    fi
    sleep 0.2 # a dozen frames, for the repaint of what the popup covered
    screen_area "$area" >"$scratch/closed.ppm"
    [ -z "$held" ] || xdotool keyup "$held"
    held=""
    # What the windows show when they all repaint everything: xrefresh covers the screen
    # and uncovers it again.
    xrefresh
    local last=""
    settled() { screen_area "$area" >"$scratch/repainted.ppm" &&
        local sum=$(cksum <"$scratch/repainted.ppm") && [ "$sum" = "$last" ] || { last=$sum; return 1; }; }
    until_true 10 settled || fail "the window kept changing after a repaint"
    # A repaint of a part may round a colour by a step or two where a repaint of the whole
    # does not, and smooth an edge here and there a little otherwise; what a closed window
    # leaves differs by far more, and almost everywhere.
    local x y w h differing
    read -r x y w h <<<"$area"
    differing=$(compare -metric AE -fuzz 3% "$scratch/closed.ppm" "$scratch/repainted.ppm" null: 2>&1)
    if [ "${differing%.*}" -gt $((w * h / 1000)) ]; then
        [ -z "$keep" ] || convert "$scratch/closed.ppm" "$scratch/repainted.ppm" +append "$keep/closed-${name//\//-}.png"
        fail "closing $name left its picture on the window: $differing pixels differ from a repaint"
    fi
}
# A key that closes a menu closes it as it goes down; its release would come as a new
# event, which makes the framework look at the events it holds.
held=""
press() { # press <key>...: strokes each key but the last, which stays down until the window is looked at
    [ $# -lt 2 ] || xdotool key "${@:1:$#-1}"
    held=${!#}
    xdotool keydown "$held"
}
cancel_chooser() { # the chooser's name field keeps an Escape: a click into its list takes the keys
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(popups | head -1)")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1 mousemove 1 1 key Escape
}
options_button() { # the Options button on the program's own title bar
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 38)) $((Y + 14)) click 1
}
popups_leave_no_picture() { # opens and closes every popup of the window, and checks what each leaves
    open_popup "the track type list" click 204 177
    closes_clean "the track type list" - press Down Return
    open_popup "the goal list" click 329 177
    closes_clean "the goal list" - press Down Return
    open_popup "the preset menu" click 543 23
    closes_clean "the preset menu" - press Down Return # the first factory preset, which the save key saves as
    open_popup "Save As" click 451 23
    closes_clean "Save As" - xdotool key Return
    open_popup "the preset menu" click 543 23
    closes_clean "the preset menu" "the delete confirmation" press Up Up Up Return
    closes_clean "the delete confirmation" - xdotool key Return
    open_popup "the transfer menu" click 634 23
    closes_clean "the transfer menu" "the export chooser" press Down Down Return
    closes_clean "the export chooser" - cancel_chooser
    open_popup "the transfer menu" click 634 23
    closes_clean "the transfer menu" "the import chooser" press Down Return
    closes_clean "the import chooser" - cancel_chooser
    open_popup "the Options menu" options_button
    closes_clean "the Options menu" "Audio/MIDI Settings" press Down Return
    closes_clean "Audio/MIDI Settings" - xdotool key Escape
}
popups_leave_no_picture

quit_program

# The tour's end is in the editor's settings file, so the next start shows none.
settings="$XDG_CONFIG_HOME/Brindlecote/KSV Vantory.settings"
grep -q '<VALUE name="tourSeen" val="1"/>' "$settings" || fail "the settings file does not keep the tour's end"
start_program
sleep 3 # a tour would show 200 ms after the window
until_true 10 status_is "$grey" || fail "the restarted window is not READY"
! tour_key || fail "a restart showed the tour again"
works_by_keyboard
shot keyboard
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
echo "end to end: the tour, capture, stop, knob, SUGGEST and pins all showed; a restart showed no tour and worked by keyboard"

# Under a window manager (openbox) the window moves, minimises and comes back by the
# window manager's own means, as any window, but keeps its size when asked to maximise or
# to fill the screen: also after a drag on its own title bar, whose move rewrites the
# window's size hints. Its menus and dialogs leave no picture behind there either.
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
has_state() { xprop -id "$window" _NET_WM_STATE | grep -qi "_NET_WM_STATE_$1"; } # has_state <name>
refused() { # refused <state>...: asks openbox for the states; fails unless the window keeps its place and size
    local before="$X $Y $WIDTH $HEIGHT" states=$* state
    wmctrl -i -r "$window" -b "add,${states// /,}"
    # Requests are handled in turn: once the window is above the others, those are done.
    wmctrl -i -r "$window" -b add,above
    until_true 10 has_state above || fail "openbox did not put the window above the others"
    wmctrl -i -r "$window" -b remove,above
    until_true 10 eval '! has_state above' || fail "openbox kept the window above the others"
    kept() {
        eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$X $Y $WIDTH $HEIGHT" = "$before" ] || return 1
        for state in $states; do ! has_state "$state" || return 1; done
    }
    until_true 10 kept
}
at() { eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$X $Y" = "$1" ]; } # at <"x y">
viewable() { xwininfo -id "$window" | grep -q IsViewable; }
start_program
connect_metronome
until_true 30 status_is "$grey" || fail "the window under openbox is not READY"
refused maximized_vert maximized_horz || fail "openbox maximised the window to ${WIDTH}x$HEIGHT at $X,$Y"
works_by_keyboard

to="$((X + 60)) $((Y + 40))"
drag_on_screen $((X + 500)) $((Y + 10)) 60 40 # on the title bar
until_true 10 at "$to" || fail "dragging the title bar did not move the window to $to"
refused maximized_vert maximized_horz || fail "after a move, openbox maximised the window to ${WIDTH}x$HEIGHT at $X,$Y"
refused fullscreen || fail "openbox left the window full screen, ${WIDTH}x$HEIGHT at $X,$Y"
in_place() { find_editor && status_is "$grey" && has "$knob_row" "$amber"; }
until_true 10 in_place || fail "the window's content is not in its place"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
for action in MOVE MINIMIZE CLOSE; do
    grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "openbox does not offer to $action the window: $actions"
done
for action in RESIZE MAXIMIZE; do
    ! grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "openbox offers to $action the window: $actions"
done
to="$((X - 40)) $((Y + 30))"
wmctrl -i -r "$window" -e "0,${to/ /,},-1,-1"
until_true 10 at "$to" || fail "wmctrl did not move the window to $to"
to="$((X + 50)) $((Y - 20))"
drag_on_screen $((X + 30)) $((Y + 300)) 50 -20 alt # anywhere in the window, with Alt held
until_true 10 at "$to" || fail "an Alt+drag did not move the window to $to"
xdotool windowminimize "$window"
until_true 10 eval '! viewable' || fail "the window did not minimise"
wmctrl -i -a "$window"
until_true 10 viewable || fail "wmctrl did not bring the minimised window back"
until_true 10 in_place || fail "the window's content is not in its place after the moves"

start_recording
sleep 2
stop_recording
popups_leave_no_picture
shot window-manager
quit_program
echo "under openbox, the window worked by keyboard, moved, minimised and came back by openbox's means, kept its"\
    "size when asked to maximise or fill the screen, and its popups left no picture"
