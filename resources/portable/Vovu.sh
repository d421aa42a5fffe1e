#!/bin/sh
# Starts the skin changer in its own folder, wherever it is started from: it shows the current skin
# of the folder it starts in and makes the chosen skin current there.
cd "$(dirname "$(readlink -f "$0")")" || exit 1
exec ./Vovu.exe "$@"
