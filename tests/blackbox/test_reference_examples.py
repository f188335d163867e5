"""Every example exchange of the protocol reference (docs/PROTOCOL.md), played
against the bridge on the simulated base station: each command brings the
events the reference states, text for text and nothing else. Every command
row of the reference has an example."""

import json

import pytest

from harness import Bridge
from reference import Player, command_rows, exchanges

EXCHANGES = exchanges()
# The examples of the default settings first, then each other setting's in turn.
ORDERED = sorted(EXCHANGES, key=lambda e: sorted(e.settings.items()))


@pytest.fixture(scope="module")
def bridge_with():
    """bridge_with(settings): a running bridge with those settings and its
    first peer. Bridges run one at a time: other settings replace it."""
    running = {}

    def get(settings):
        key = tuple(sorted(settings.items()))
        if key not in running:
            for bridge, _ in running.values():
                bridge.stop()
            running.clear()
            bridge = Bridge(config=dict(settings)).start()
            peer = bridge.connect()
            peer.recv()  # the greeting
            running[key] = (bridge, peer)
        return running[key]

    yield get
    for bridge, _ in running.values():
        bridge.stop()


@pytest.mark.parametrize("exchange", ORDERED, ids=[e.name for e in ORDERED])
def test_the_example_brings_what_the_reference_states(bridge_with, exchange):
    bridge, peer = bridge_with(exchange.settings)
    bridge.sim.reset()
    player = Player(bridge, peer)
    for step in exchange.steps:
        player.play(step)


def test_every_command_row_has_an_example():
    sent = {json.loads(step.actions[0]).get("fun")
            for exchange in EXCHANGES for step in exchange.steps if step.kind == "send"}
    rows = command_rows()
    assert len(rows) > 100, "the command rows were not found"
    assert [row.name for row in rows if row.name not in sent] == []
