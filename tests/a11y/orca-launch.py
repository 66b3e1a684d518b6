#!/usr/bin/python3
"""Debian's Orca as it is, but under the interpreter's process name instead of "orca". Orca finds
its other instances by that name for the whole user (pgrep -u <user> -x orca), across PID
namespaces too, since a namespace's parent sees into it: under its own name the test's Orca would
make the user's own screen reader, started while the test runs, refuse to start beside it, or
kill it with --replace.

It writes its process ID to the file that PLUMPSEL_ORCA_PID_FILE names, if any: the one process
to watch, whatever the terminal it runs in starts around it.

Usage: orca-launch.py <Orca's arguments>"""

import os
import runpy
import shutil
import sys

if os.environ.get("PLUMPSEL_ORCA_PID_FILE"):
    with open(os.environ.pop("PLUMPSEL_ORCA_PID_FILE"), "w", encoding="ascii") as pid_file:
        pid_file.write(f"{os.getpid()}\n")

# Not this folder first on the path: its orca.py (the play) is not Orca's package.
del sys.path[0]
orca = runpy.run_path(shutil.which("orca") or "/usr/bin/orca", run_name="orca_under_test")
main = orca["main"]
# Orca's main names its process "orca" first thing; here it keeps the interpreter's name.
main.__globals__["setProcessName"] = lambda name: False
sys.argv = ["orca", *sys.argv[1:]]
sys.exit(main())
