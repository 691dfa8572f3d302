#!/bin/sh
# Runs a command under an X server of its own. The display number search
# starts at a number drawn from the process id, so runs that start together
# (several test trees on one machine) rarely race for the same display.
exec xvfb-run -a -n $((300 + $$ % 3000)) -s "-screen 0 1024x768x24" "$@"
