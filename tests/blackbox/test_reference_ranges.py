"""The column "range" of the protocol reference's command rows, sent to the
bridge on the simulated base station: for each checked range both edges and
one past each, for each width its widest value, one past it and -1. A value
the row accepts brings the answers of the command's example (the same events
under the same tags); a value outside brings the row's error and nothing
else."""

import json

import pytest

from harness import Bridge
from reference import (Player, cases, command_rows, command_text, exchanges, fun_and_tag,
                       range_items, refusal, with_value)

EXCHANGES = exchanges()
CASES = [(row, item) for row in command_rows() for item in range_items(row)]


def example_of(row):
    """The first exchange that sends the row's command (those of the section
    "Commands" first) and the index of that step: the steps before it set
    the scene."""
    plain = [e for e in EXCHANGES if not e.settings]
    for exchange in [e for e in plain if e.section == "Commands"] + plain:
        index = exchange.sends(row.name)
        if index is not None:
            return exchange, index
    return None, None


@pytest.fixture(scope="module")
def station():
    bridge = Bridge().start()
    peer = bridge.connect()
    peer.recv()  # the greeting
    yield bridge, peer
    bridge.stop()


def test_ranges_are_found():
    assert len(CASES) > 50


@pytest.mark.parametrize("row,item", CASES, ids=[f"{r.name}-{i.path}" for r, i in CASES])
def test_both_edges_are_taken_and_one_past_them_is_refused(station, row, item):
    bridge, peer = station
    exchange, index = example_of(row)
    assert exchange is not None, f"{row.name} has a range but no example"
    player = Player(bridge, peer)
    step = exchange.steps[index]
    command = json.loads(step.actions[0])
    failures = []
    for value, accepted in cases(item, command):
        bridge.sim.reset()
        for setup in exchange.steps[:index]:
            player.play(setup)
        changed = with_value(command, item, value)
        if accepted:
            stated = fun_and_tag(step.expected)
            received = fun_and_tag(player.texts(step, [command_text(changed)]))
        else:
            stated = [refusal(row.fun_id, changed["packetTag"])]
            received = player.texts(step, [command_text(changed)], count=1)
        if received != stated:
            failures.append(f"{value!r}: stated {stated}, received {received}")
    assert not failures, f"{row.name} {item.text} (line {row.line}):\n" + "\n".join(failures)
