"""Crash reports and the crash-test counters through the real bundle."""

import os
import platform
import resource
import signal
import stat
from pathlib import Path

import pytest

from crash_checks import (NAME, crash, crash_faults, dump_faults, dump_of, needs_our_signal_handler,
                          report_lines)
from host_harness import PROBE_CRASH, wait_until

X86_64_OR_ARM64 = platform.machine() in ("x86_64", "aarch64", "arm64")
MAIN_STACK_LIMITED = resource.getrlimit(resource.RLIMIT_STACK)[0] != resource.RLIM_INFINITY
corrupts_frame_pointer = pytest.mark.skipif(
    not X86_64_OR_ARM64, reason="the probe corrupts the frame pointer on x86-64 and arm64 only")


@needs_our_signal_handler
@pytest.mark.parametrize("how, number", [
    ("SEGV", signal.SIGSEGV),
    ("ABRT", signal.SIGABRT),
    ("FPE", signal.SIGFPE),
    ("ILL", signal.SIGILL),
    ("TRAP", signal.SIGTRAP),
    ("BUS", signal.SIGBUS),
    pytest.param("OVERFLOW", signal.SIGSEGV, marks=pytest.mark.skipif(
        not MAIN_STACK_LIMITED, reason="the main thread's stack has no limit here")),
    # Threads the plugin starts, and one Qt starts for it.
    ("SEGV@1", signal.SIGSEGV),
    ("OVERFLOW@1", signal.SIGSEGV),
    ("OVERFLOW@qt", signal.SIGSEGV),
    ("OVERFLOW@3", signal.SIGSEGV),
    # A frame pointer that points nowhere: the stack walk faults, the report
    # and the frames read before the fault stay, the process dies of its own
    # signal, not of the walk's.
    pytest.param("FRAME", signal.SIGILL, marks=corrupts_frame_pointer),
    pytest.param("FRAME@1", signal.SIGILL, marks=corrupts_frame_pointer),
    # A SIGABRT another thread sent is pending when the walk begins: it is no
    # fault of the walk and ends nothing.
    ("SEGV@abrt", signal.SIGSEGV),
    ("ILL@abrt", signal.SIGILL),
])
def test_crash_leaves_one_complete_dump_and_report_and_dies_of_the_signal(make_probed, how, number):
    host = make_probed()
    fns = [c["fn"] for c in host.calls()]
    assert fns.index("ReportPluginHelper::GetInstance") < fns.index("InitDumpHandler")
    pid = crash(host, how)
    assert crash_faults(host, pid, number, min_frames=2) == []
    if how == "SEGV":
        assert dump_of(host, pid).read_text().splitlines()[2] == "address: 0x0000000000000010"


@needs_our_signal_handler
def test_forked_child_that_crashes_leaves_a_dump_of_its_own(make_probed):
    host = make_probed()
    dumps = host.data / "Dumps"
    host.publish(PROBE_CRASH, b"SEGV@fork")
    host.sync()  # the parent has waited for the child
    (child_dump,) = dumps.glob("*.dump")
    assert child_dump.name != dump_of(host, host.process.pid).name
    assert dump_faults(child_dump, signal.SIGSEGV) == []
    assert (dumps / "crash-report.txt").read_text() == report_lines(child_dump)
    child_bytes = child_dump.read_bytes()
    # The parent's crash later leaves the child's dump as it was.
    pid = crash(host, "SEGV")
    assert crash_faults(host, pid, signal.SIGSEGV, earlier=[child_dump]) == []
    assert child_dump.read_bytes() == child_bytes


@pytest.mark.parametrize("threads, batches", [("4", 50), ("qt", 200)])
def test_threads_that_end_give_their_signal_stacks_back(make_probed, threads, batches):
    # Qt's glib event dispatcher locks where ThreadSanitizer cannot see it.
    host = make_probed(env={"QT_NO_GLIB": "1"})
    proc = Path("/proc") / str(host.process.pid)
    tasks = len(list((proc / "task").iterdir()))
    mappings = len((proc / "maps").read_text().splitlines())
    # One batch after the other: the C library takes back the stacks of ended
    # threads when it starts new ones.
    for _ in range(batches):
        host.publish(PROBE_CRASH, f"NONE@{threads}".encode())
        host.sync()  # the threads have started
        wait_until(lambda: len(list((proc / "task").iterdir())) <= tasks, what="the threads to end")
    # A signal stack kept would stay as two mappings (guard page and stack)
    # per thread; the C library and a sanitizer keep a few of their own.
    ended = batches * (1 if threads == "qt" else int(threads))
    assert len((proc / "maps").read_text().splitlines()) - mappings < ended


@needs_our_signal_handler
@pytest.mark.parametrize("make_report_path", [
    pytest.param(lambda path: os.mkfifo(path), id="fifo"),
    pytest.param(lambda path: path.symlink_to("/dev/null"), id="device"),
    pytest.param(lambda path: path.mkdir(), id="folder"),
])
def test_report_path_that_is_no_regular_file_is_skipped(make_probed, make_report_path):
    host = make_probed()
    report = host.data / "Dumps" / "crash-report.txt"
    report.parent.mkdir(exist_ok=True)
    make_report_path(report)
    kind = stat.S_IFMT(report.stat().st_mode)
    pid = crash(host, "SEGV")  # waits a bounded time: a hang fails here
    assert host.returncode == -signal.SIGSEGV
    assert dump_of(host, pid).read_text().startswith("TessaryPlugin crash dump\nsignal: 11 SIGSEGV\n")
    assert stat.S_IFMT(report.stat().st_mode) == kind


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
