"""What a crash of the probe must leave behind: one complete dump, one report
of two lines, and a process that died of the signal."""

import os
import re
import signal

import pytest

from host_harness import PROBE_CRASH

NAME = "libTessaryProbe.so"  # plugins/libTessaryProbe.so without its first 8 bytes

# A sanitizer build keeps fatal signals for its own reports where it is told to
# (e.g. ASAN_OPTIONS=handle_segv=2); then the process never reaches our handler.
SANITIZER_OWNS_SIGNALS = any(
    "handle_segv=2" in os.environ.get(name, "") or "handle_abort=2" in os.environ.get(name, "")
    for name in ("ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"))
needs_our_signal_handler = pytest.mark.skipif(SANITIZER_OWNS_SIGNALS,
                                              reason="the sanitizer owns the fatal signals in this run")

SIGNAL_NAMES = {s: s.name for s in (signal.SIGSEGV, signal.SIGBUS, signal.SIGILL, signal.SIGFPE,
                                    signal.SIGABRT, signal.SIGTRAP)}


def crash(host, how):
    """Makes the probe crash as `how` says (tests/host-probe/Crash.h); gives the pid."""
    pid = host.process.pid
    host.publish(PROBE_CRASH, how.encode())
    host.wait()
    return pid


def dump_of(host, pid):
    return host.data / "Dumps" / f"{NAME}-{pid}.dump"


def report_lines(dump):
    return f"setAssitCrash\t{NAME}\t{dump}\t1\nProgramCrash\t{NAME}\n"


def dump_faults(dump, number, min_frames=1):
    """What is wrong with one dump file (empty: nothing)."""
    lines = dump.read_text().splitlines()
    faults = []
    if lines[:2] != ["TessaryPlugin crash dump", f"signal: {int(number)} {SIGNAL_NAMES[number]}"]:
        faults.append(f"dump header {lines[:2]}")
    if len(lines) < 4 or not re.fullmatch(r"address: 0x[0-9a-f]{16}", lines[2]) or lines[3] != "frames:":
        faults.append(f"dump lines {lines[2:4]}")
    frames = lines[4:]
    if len(frames) < min_frames or not all(re.fullmatch(r"0x[0-9a-f]{16}", f) for f in frames):
        faults.append(f"{len(frames)} frames: {frames[:3]}")
    return faults


def crash_faults(host, pid, number, min_frames=1, earlier=()):
    """What is wrong with what the crash left (empty: nothing); `earlier`: the
    dumps of crashes before it, reported before it."""
    faults = []
    if host.returncode != -number:
        faults.append(f"exit status {host.returncode}, not -{int(number)}")
    dumps = sorted(p.name for p in (host.data / "Dumps").glob("*.dump"))
    if dumps != sorted([dump_of(host, pid).name] + [d.name for d in earlier]):
        faults.append(f"dumps {dumps}")
        return faults
    faults += dump_faults(dump_of(host, pid), number, min_frames)
    report = host.data / "Dumps" / "crash-report.txt"
    expected = "".join(report_lines(d) for d in list(earlier) + [dump_of(host, pid)])
    if not report.exists() or report.read_text() != expected:
        faults.append("report " + (repr(report.read_text()) if report.exists() else "missing"))
    return faults
