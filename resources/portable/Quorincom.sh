#!/bin/sh
# Starts the browser in its own folder, wherever it is started from: the browser reads the current
# skin (Vovu.zav) from the folder it starts in.
here=$(dirname "$(readlink -f "$0")") || exit 1
# Files named relative to where this was started from keep pointing at them after the change of folder;
# a name with ":" in it is still a file when it is there, and only what the browser reads as an
# address (a scheme followed by "//", or about:) is passed on as it is.
count=$#
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    case $argument in
        /* | *://* | [Aa][Bb][Oo][Uu][Tt]:*) ;;
        *) [ -e "$argument" ] && argument="$PWD/$argument" ;;
    esac
    set -- "$@" "$argument"
    count=$((count - 1))
done
cd "$here" || exit 1
exec ./Quorincom "$@"
