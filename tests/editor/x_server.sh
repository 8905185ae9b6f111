# SPDX-License-Identifier: MIT
# Sourced by every shell script that needs an X server of its own: start_x_server.

# Starts Xvfb with screen $2 (1024x768x24 unless given) and the further options $3...,
# writing its display number and its log (xvfb.log) into folder $1; sets xvfb_pid and
# exports DISPLAY once the server takes clients. Returns 1 when it has not within 30 s.
# -noreset: a server resets when its last client leaves (a script ending its only editor)
# and refuses a client that connects meanwhile.
start_x_server() {  # folder [screen [option...]]
    local folder=$1 screen=${2:-1024x768x24}
    # The server picks a free display number and writes it to fd 3 once it is ready.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${@:3}" \
        3>"$folder/display" 2>"$folder/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 300); do
        if [ -s "$folder/display" ]; then
            DISPLAY=":$(head -n1 "$folder/display")"
            export DISPLAY
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
