#!/usr/bin/python3
"""Debian's Orca as it is, but under the interpreter's process name instead of "orca". Orca finds
its other instances by that name for the whole user (pgrep -u <user> -x orca), across PID
namespaces too, since a namespace's parent sees into it: under its own name the test's Orca would
make the user's own screen reader, started while the test runs, refuse to start beside it, or
kill it with --replace.

Usage: orca-launch.py <Orca's arguments>"""

import runpy
import shutil
import sys

# Not this folder first on the path: its orca.py (the play) is not Orca's package.
del sys.path[0]
orca = runpy.run_path(shutil.which("orca") or "/usr/bin/orca", run_name="orca_under_test")
main = orca["main"]
# Orca's main names its process "orca" first thing; here it keeps the interpreter's name.
main.__globals__["setProcessName"] = lambda name: False
sys.argv = ["orca", *sys.argv[1:]]
sys.exit(main())
