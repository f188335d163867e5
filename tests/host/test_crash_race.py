"""Several threads crash at the same moment: the first writes the dump and
the report, the others wait for it. Each case runs many times, a few hosts at
once, so that a lost report would show (without the wait it was lost in 19 of
20 runs with two threads). Likewise a crash while another thread sends the
crashing one SIGABRT again and again: the walk keeps its frames."""

import signal
from concurrent.futures import ThreadPoolExecutor

import pytest

from crash_checks import crash, crash_faults, needs_our_signal_handler
from host_harness import PROBE, PROBE_FILE, Host

RUNS = 40
AT_ONCE = 5


def one_run(how, number):
    host = Host(settings={"plugin_file": PROBE_FILE}, plugins={PROBE_FILE: PROBE})
    try:
        host.start()
        host.wait_report("running")
        pid = crash(host, how)
        return crash_faults(host, pid, number)
    finally:
        host.stop()


def assert_no_run_loses_the_crash(how, number):
    with ThreadPoolExecutor(AT_ONCE) as pool:
        results = list(pool.map(lambda _: one_run(how, number), range(RUNS)))
    lost = [faults for faults in results if faults]
    assert lost == [], f"{len(lost)} of {RUNS} runs lost the crash: {lost[:3]}"


@needs_our_signal_handler
@pytest.mark.parametrize("how, number", [
    ("SEGV@2", signal.SIGSEGV),
    ("SEGV@8", signal.SIGSEGV),
    ("ABRT@2", signal.SIGABRT),
])
def test_threads_crashing_together_leave_one_complete_report(how, number):
    assert_no_run_loses_the_crash(how, number)


@needs_our_signal_handler
@pytest.mark.parametrize("how, number", [("SEGV@abrt", signal.SIGSEGV), ("ILL@abrt", signal.SIGILL)])
def test_signals_sent_to_the_crashing_thread_leave_the_frames(how, number):
    assert_no_run_loses_the_crash(how, number)
