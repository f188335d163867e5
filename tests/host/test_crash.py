"""Crash reports and the crash-test counters through the real bundle."""

import os
import re
import signal

import pytest

from host_harness import PROBE_CRASH, wait_until

NAME = "libTessaryProbe.so"  # plugins/libTessaryProbe.so without its first 8 bytes

# A sanitizer build keeps fatal signals for its own reports where it is told to
# (e.g. ASAN_OPTIONS=handle_segv=2); then the process never reaches our handler.
SANITIZER_OWNS_SIGNALS = any(
    "handle_segv=2" in os.environ.get(name, "") or "handle_abort=2" in os.environ.get(name, "")
    for name in ("ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"))
needs_our_signal_handler = pytest.mark.skipif(SANITIZER_OWNS_SIGNALS,
                                              reason="the sanitizer owns the fatal signals in this run")


def crash(host, how):
    pid = host.process.pid
    host.publish(PROBE_CRASH, how.encode())
    host.wait()
    return pid


def dump_of(host, pid):
    return host.data / "Dumps" / f"{NAME}-{pid}.dump"


@needs_our_signal_handler
@pytest.mark.parametrize("how, number, name, address", [
    ("SEGV", signal.SIGSEGV, "SIGSEGV", "0x0000000000000010"),
    ("ABRT", signal.SIGABRT, "SIGABRT", None),
])
def test_crash_leaves_a_dump_and_a_report_and_dies_of_the_signal(make_probed, how, number, name, address):
    host = make_probed()
    fns = [c["fn"] for c in host.calls()]
    assert fns.index("ReportPluginHelper::GetInstance") < fns.index("InitDumpHandler")
    pid = crash(host, how)
    assert host.returncode == -number
    dump = dump_of(host, pid)
    lines = dump.read_text().splitlines()
    assert lines[:2] == ["TessaryPlugin crash dump", f"signal: {int(number)} {name}"]
    assert re.fullmatch(r"address: 0x[0-9a-f]{16}", lines[2])
    if address:
        assert lines[2] == f"address: {address}"
    assert lines[3] == "frames:"
    assert len(lines) > 4 and all(re.fullmatch(r"0x[0-9a-f]{16}", line) for line in lines[4:])
    assert (host.data / "Dumps" / "crash-report.txt").read_text() == (
        f"setAssitCrash\t{NAME}\t{dump}\t1\nProgramCrash\t{NAME}\n")


@needs_our_signal_handler
@pytest.mark.parametrize("value, reported", [("1", False), ("0", True), ("11", False), ("", True)])
def test_disable_crash_report(make_probed, value, reported):
    host = make_probed(app_values={"DisableCrashReport": value})
    pid = crash(host, "SEGV")
    assert host.returncode == -signal.SIGSEGV
    assert dump_of(host, pid).exists()
    assert (host.data / "Dumps" / "crash-report.txt").exists() == reported


def test_crash_test_timer_rewrites_the_counter_each_second(make_probed):
    host = make_probed(testmode={"TestCrash": {NAME: 3}, "TestCrashCrash": {NAME: 5}})
    # One tick: decremented to 4, then read as 4 and written as 0.
    wait_until(lambda: len(host.args("SetInt")) >= 2, what="a crash-test tick")
    assert host.args("SetInt")[:2] == [["testmode.ini", "TestCrashCrash", NAME, 4],
                                       ["testmode.ini", "TestCrashCrash", NAME, 0]]
    assert host.quit() == 0
    assert "libTessaryProbe.so=0" in (host.data / "testmode.ini").read_text()
