#!/usr/bin/env bash
# Opens the Practice menu of the running program (pid $1) under Xvfb, for
# startup_probe -p: makes the main window active, then opens the menu by
# its access key.
set -u
pid=$1
source "$(dirname "$0")/../../tests/ui/xvfb_steps.sh"
find_main_window || exit 1
activate_main_window
open_practice_menu
