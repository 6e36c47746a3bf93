#!/usr/bin/python3
"""Batch runs that are interrupted or starved, as a busy build machine would have them, while busy
loops on every core and a writer that syncs to disk load the machine. Each check runs with files
without a name (O_TMPFILE) and without them (a preloaded shim makes O_TMPFILE fail, as on file
systems that lack it):

- runs killed at moments spread over a run that writes a large icon, by every signal whose default
  ends a process, SIGKILL among them, with and without an old icon. A killed run leaves the old
  icon (or, where there was none, no icon) or the complete new one, and dies of the signal. Only
  SIGKILL may leave a hidden temporary file, and the very next run into the folder must remove it;
- runs looked at while stopped: without O_TMPFILE the icon is written under a hidden name (so the
  shim works), with it a new icon never has a name but its own;
- runs side by side into one folder: none removes another's temporary file, and together they
  remove the one a killed run left;
- a run under a file-size limit fails with a message naming the icon and leaves the old one;

and, once, a run whose parent ignores SIGHUP goes on when it gets one, and runs under a limit of
64 open files with 300 large PNG sources succeed.

    check_interrupted_runs.py KESTROVA NO_TMPFILE_SHIM
"""

import os
import random
import resource
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

# Every signal whose default action ends the process (SIGXFSZ, which the program ignores so that
# a file-size limit fails the write, included).
ENDING_SIGNALS = [getattr(signal, name) for name in (
    "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE", "SIGUSR1",
    "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT", "SIGXCPU", "SIGXFSZ",
    "SIGVTALRM", "SIGPROF", "SIGIO", "SIGPWR", "SIGSYS")] + list(
        range(signal.SIGRTMIN, signal.SIGRTMAX + 1))
KILLS_PER_OLD_ICON = 16

# Load that ends by itself should this script end without stopping it: a busy loop, and a
# writer that writes and syncs 4 MiB blocks to a file of at most 64 MiB.
BUSY_LOOP = """
import os, sys
while os.getppid() == int(sys.argv[1]):
    for _ in range(100000):
        pass
"""
DISK_WRITER = """
import os, sys
block = os.urandom(1 << 22)
with open(sys.argv[2], "wb") as file:
    while os.getppid() == int(sys.argv[1]):
        for _ in range(16):
            file.write(block)
            file.flush()
            os.fsync(file.fileno())
        file.seek(0)
        file.truncate()
"""


def png(width, height, seed):
    """An RGBA PNG of noise, which does not compress: its file is about width * height * 4."""
    rng = random.Random(seed)
    rows = b"".join(b"\0" + rng.randbytes(width * 4) for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def write_list(folder, name, sources):
    path = folder / name
    path.write_text("".join(f'"{s}"\n' for s in sources))
    return path


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"


class Load:
    """Busy loops on every core and a writer that syncs to disk, at a lower priority than the
    runs, while the checks run."""

    def __init__(self, scratch):
        nice = ["nice", "-n", "10", sys.executable, "-c"]
        parent = str(os.getpid())
        self.processes = [subprocess.Popen(nice + [BUSY_LOOP, parent])
                          for _ in range(len(os.sched_getaffinity(0)))]
        self.processes.append(
            subprocess.Popen(nice + [DISK_WRITER, parent, str(scratch / "load.bin")]))

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()


class Runs:
    """Runs of the program that write one icon from one list into one folder, in one mode."""

    def __init__(self, kestrova, listing, folder, shim):
        self.kestrova = kestrova
        self.listing = listing
        self.folder = folder
        self.env = dict(os.environ)
        # The sanitizers' own handlers would answer SIGSEGV, SIGBUS and SIGFPE: the program's
        # handlers are under test. The shim is loaded before the sanitizers' run-time library.
        options = ["handle_segv=0", "handle_sigbus=0", "handle_sigfpe=0"]
        if shim:
            self.env["LD_PRELOAD"] = str(shim)
            options.append("verify_asan_link_order=0")
        inherited = [self.env["ASAN_OPTIONS"]] if self.env.get("ASAN_OPTIONS") else []
        self.env["ASAN_OPTIONS"] = ":".join(inherited + options)
        self.complete = None
        self.duration = None

    def start(self, target, prepare=None, **options):
        def prepare_child():
            # Signals such as SIGQUIT would otherwise write core files.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if prepare:
                prepare()
        return subprocess.Popen([self.kestrova, self.listing, target], env=self.env,
                                preexec_fn=prepare_child, **options)

    def run(self, target, prepare=None):
        process = self.start(target, prepare, stderr=subprocess.PIPE, text=True)
        _, errors = process.communicate()
        return process.returncode, errors

    def others(self, *targets):
        return sorted(p.name for p in self.folder.iterdir() if p not in targets)

    def measure(self, target):
        """Takes the complete icon and the time a run takes, the median of three."""
        durations = []
        for _ in range(3):
            start = time.perf_counter()
            code, errors = self.run(target)
            durations.append(time.perf_counter() - start)
            if code != 0:
                sys.exit(f"a complete run failed: {errors}")
        self.complete = target.read_bytes()
        self.duration = sorted(durations)[1]
        target.unlink()


def moment(rng, duration):
    """Half the kills land anywhere in a run, half near its end, where the icon takes its place."""
    return duration * (rng.uniform(0, 1.1) if rng.random() < 0.5 else rng.uniform(0.6, 1.1))


def check_kills(runs, rng):
    target = runs.folder / "out.ico"
    failures = []
    leftovers = 0
    for old in (b"old icon", None):
        for sig in [signal.SIGKILL] * KILLS_PER_OLD_ICON + ENDING_SIGNALS:
            if old:
                target.write_bytes(old)
            else:
                target.unlink(missing_ok=True)
            process = runs.start(target)
            time.sleep(moment(rng, runs.duration))
            process.send_signal(sig)
            process.wait()
            left = runs.others(target)
            content = target.read_bytes() if target.exists() else None
            what = f"{signal_name(sig)} (old icon: {old is not None})"
            if content not in (old, runs.complete) or process.returncode not in (0, -sig):
                failures.append(f"{what}: icon of {len(content or b'')} bytes, exit "
                                f"{process.returncode}")
            if left and sig == signal.SIGKILL and all(n.startswith(".kestrova-") for n in left):
                leftovers += 1
                code, errors = runs.run(target)
                if code != 0 or runs.others(target) or target.read_bytes() != runs.complete:
                    failures.append(f"{what} left {left}; the next run exited {code} and left "
                                    f"{runs.others(target)} {errors.strip()}")
            elif left:
                failures.append(f"{what}: files {left} left")
    print(f"{leftovers} of {2 * KILLS_PER_OLD_ICON} SIGKILLs left a hidden file, which the next "
          f"run removed")
    target.unlink(missing_ok=True)
    return failures


def hidden_names_seen(runs, target, rng):
    """The hidden names seen beside the icon while a run writes it, looked for now and then while
    the run is stopped."""
    process = runs.start(target)
    seen = set()
    while True:
        time.sleep(rng.uniform(0, runs.duration / 50))
        os.kill(process.pid, signal.SIGSTOP)
        _, status = os.waitpid(process.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            process.returncode = os.waitstatus_to_exitcode(status)
            return seen
        seen.update(n for n in runs.others(target) if n.startswith(".kestrova-"))
        os.kill(process.pid, signal.SIGCONT)


def check_names(runs, named, rng):
    target = runs.folder / "looked-at.ico"
    if named:
        # The file has its hidden name for the whole write; a look may still miss it.
        if not any(hidden_names_seen(runs, target, rng) for _ in range(5)):
            return ["no hidden name seen in 5 runs: the shim did not take effect"]
    else:
        for _ in range(2):
            target.unlink(missing_ok=True)
            seen = hidden_names_seen(runs, target, rng)
            if seen:
                return [f"a new icon had a hidden name: {sorted(seen)}"]
    target.unlink(missing_ok=True)
    return []


def check_side_by_side(runs):
    failures = []
    targets = [runs.folder / f"side{i}.ico" for i in range(6)]
    for round in range(3):
        abandoned = runs.folder / ".kestrova-0000000000000000.tmp"
        abandoned.write_bytes(b"left by a killed run")
        for target in targets:
            target.write_bytes(b"old icon")
        processes = [runs.start(target, stderr=subprocess.PIPE, text=True) for target in targets]
        for process in processes:
            _, errors = process.communicate()
            if process.returncode != 0:
                failures.append(f"side by side, round {round}: exit {process.returncode} "
                                f"{errors.strip()}")
        if runs.others(*targets) or any(t.read_bytes() != runs.complete for t in targets):
            failures.append(f"side by side, round {round}: files {runs.others(*targets)}")
    for target in targets:
        target.unlink()
    return failures


def check_file_size_limit(runs):
    target = runs.folder / "limited.ico"
    target.write_bytes(b"old icon")

    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))

    code, errors = runs.run(target, limit)
    failures = []
    if code != 1 or f'ファイル "{target}" を作成できません。' not in errors:
        failures.append(f"file-size limit: exit {code}, {errors.strip()!r}")
    if runs.others(target) or target.read_bytes() != b"old icon":
        failures.append(f"file-size limit: files {runs.others(target)}")
    target.unlink()
    return failures


def check_ignored_signal(runs, rng):
    """A run started with SIGHUP ignored, as nohup starts it, keeps it ignored."""
    target = runs.folder / "nohup.ico"
    failures = []
    for attempt in range(3):
        target.write_bytes(b"old icon")
        process = runs.start(target, lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        time.sleep(moment(rng, runs.duration))
        process.send_signal(signal.SIGHUP)
        process.wait()
        if (process.returncode != 0 or runs.others(target) or
                target.read_bytes() != runs.complete):
            failures.append(f"SIGHUP ignored, #{attempt}: exit {process.returncode}, files "
                            f"{runs.others(target)}")
    target.unlink()
    return failures


def check_descriptor_limit(kestrova, folder):
    sources = []
    for i in range(300):
        source = folder / f"s{i:03}.png"
        source.write_bytes(png(128, 128, 100 + i))  # 64 KiB and more each
        sources.append(source)
    listing = write_list(folder, "many.lst", sources)

    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))

    failures = []
    for attempt in range(5):
        result = subprocess.run([kestrova, listing, folder / "many.ico"], preexec_fn=limit,
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"descriptor limit 64, run {attempt}: {result.stderr.strip()}")
    return failures


def main():
    kestrova = Path(sys.argv[1]).resolve()
    shim = Path(sys.argv[2]).resolve()
    rng = random.Random(1)
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        (scratch / "sources").mkdir()
        sources = []
        for i in range(8):
            source = scratch / "sources" / f"big{i}.png"
            source.write_bytes(png(1024, 1024, i))  # 4 MiB each
            sources.append(source)
        listing = write_list(scratch / "sources", "big.lst", sources)
        with Load(scratch):
            for mode, preload in (("O_TMPFILE", None), ("without O_TMPFILE", shim)):
                folder = scratch / mode.replace(" ", "_")
                folder.mkdir()
                runs = Runs(kestrova, listing, folder, preload)
                runs.measure(folder / "out.ico")
                print(f"{mode}: ", end="", flush=True)
                found = (check_kills(runs, rng) + check_names(runs, preload, rng) +
                         check_side_by_side(runs) + check_file_size_limit(runs))
                failures += [f"{mode}: {failure}" for failure in found]
            failures += check_ignored_signal(runs, rng)
            (scratch / "starved").mkdir()
            failures += check_descriptor_limit(kestrova, scratch / "starved")
    for failure in failures[:20]:
        print(failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
