"""What the package checks share: failures are counted, not raised, so that one run lists every
fault of a package, and each command they run has a time limit."""

import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(args, text=False, **kwargs):
    return subprocess.run(args, capture_output=True, text=text, timeout=120, **kwargs)


def finish(what):
    """Prints how many checks failed and ends the process with a matching exit code."""
    print(f"{what}: {len(failures)} failed")
    sys.exit(1 if failures else 0)
