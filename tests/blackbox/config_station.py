"""Shared pieces of the configuration-command tests: one quiet bridge per test
module (the simulated base station does not answer, so every text a command
produces is the bridge's own), and the error event's text."""

import contextlib
import json

import pytest

from harness import error_event, shared  # noqa: F401 (fixture, used by the test modules)


@pytest.fixture
def station(shared):
    """The module's quiet bridge and its peer, shared by the tests."""
    return shared.get()


@pytest.fixture
def quiet(shared):
    """A fresh quiet bridge, for tests of the pending-read queues."""
    shared.stop()
    return shared.get()


def error(fun_id, tag, code="20004"):
    return error_event(code, fun_id, tag)


def command(fun, params=None, tag="t", base_id=257, **extra):
    """A command for base 257 (base 1 after the 8-bit cut) unless told."""
    cmd = {"fun": fun, "packetTag": tag}
    if base_id is not None:
        cmd["baseId"] = base_id
    if params is not None:
        cmd["params"] = params
    cmd.update(extra)
    return cmd



def case_ids(cases):
    """Test ids "fun-index" for a table of commands or of (command, ...) rows."""
    return [f"{(c[0] if isinstance(c, tuple) else c)['fun']}-{i}" for i, c in enumerate(cases)]


def check_refused(station, cmd, fun_id):
    """The command is refused with "20004", its funId and its own tag, and sends nothing."""
    bridge, peer = station
    assert bridge.run_command(peer, dict(cmd, packetTag="bad")) == ([], [error(fun_id, "bad")])


def check_untagged(station, cmd):
    """Without "packetTag" the handler fails twice: the dispatcher reports "10001"."""
    bridge, peer = station
    untagged = {k: v for k, v in cmd.items() if k != "packetTag"}
    assert bridge.run_command(peer, untagged) == ([], [error("0", "0", code="10001")])


def reports(bridge, peer, type_, data, count=1, base_id=1):
    """Injects device reports; returns the (fun, packetTag) of the events they gave."""
    bridge.sim.inject_param(base_id, type_, data, count=count)
    bridge.sim.sync()
    return [(e["fun"], e["packetTag"]) for e in map(json.loads, peer.barrier())]


def keypads_on_line(bridge, peer, *keypads):
    """Rebuilds the bridge's on-line keypad list with a keypad report 12."""
    records = ";".join(f"{base},{sn},V1,3.0,M1" for base, sn in keypads)
    bridge.sim.inject_param(1, 12, records)
    bridge.sim.sync()
    texts = peer.barrier()
    assert len(texts) == 1 and '"keypadOnLine"' in texts[0]


@contextlib.contextmanager
def answering(bridge):
    """The quiet station answers the requests made inside the block."""
    bridge.sim.answering(True)
    try:
        yield
    finally:
        bridge.sim.answering(False)
