"""Bursts: commands from several clients and reports from several simulator
threads, sent without waiting, arrive complete and in the order of each
source; the traffic log holds every line of a burst, in order, once the bridge
has exited."""

import json

import pytest

from harness import compact

CLIENTS = 3
COMMANDS_PER_CLIENT = 300
LANES = 3
REPORTS_PER_LANE = 300


def heartbeat(tag):
    return compact({"fun": "heartBeat", "packetTag": tag})


def remote_control(lane, i):
    """The event of the report injected as report(lane, i)."""
    return compact({"baseId": lane, "fun": "KeypadRemoteControl",
                    "infos": {"count": str(i), "keyId": "k", "keySn": f"{lane}-{i}",
                              "keyValue": str(lane)},
                    "packetTag": "0"})


def report(bridge, lane, i):
    bridge.sim.inject_param(lane, 610, f"{lane}-{i},{lane},{i},k", lane=lane + 1)


def receive_until(peer, last):
    """Texts peer receives until it has seen every text of last."""
    texts, pending = [], set(last)
    while pending:
        text = peer.recv()
        texts.append(text)
        pending.discard(text)
    return texts


def settle(peers, name):
    """Every peer sends a heartBeat; returns what each received until all the
    answers (every event goes to every client) had come."""
    answers = [heartbeat(f"{name}-{k}") for k in range(len(peers))]
    for peer, answer in zip(peers, answers):
        peer.send(answer)
    return [receive_until(peer, answers) for peer in peers]


def test_commands_of_several_clients_and_reports_of_several_threads(bridge):
    peers = [bridge.connect() for _ in range(CLIENTS)]
    settle(peers, "greeted")
    for i in range(max(COMMANDS_PER_CLIENT, REPORTS_PER_LANE)):
        for k, peer in enumerate(peers):
            if i < COMMANDS_PER_CLIENT:
                peer.send(heartbeat(f"c{k}-{i}"))
        for lane in range(LANES):
            if i < REPORTS_PER_LANE:
                report(bridge, lane, i)
    bridge.sim.sync()
    received = settle(peers, "done")

    first = received[0]
    for texts in received[1:]:
        assert texts == first, "every client gets every text, in one order"
    for text in first:
        json.loads(text)
    for k in range(CLIENTS):
        mine = [t for t in first if f'"packetTag":"c{k}-' in t]
        assert mine == [heartbeat(f"c{k}-{i}") for i in range(COMMANDS_PER_CLIENT)], f"client {k}"
    for lane in range(LANES):
        theirs = [t for t in first if t.startswith(f'{{"baseId":{lane},"fun":"KeypadRemote')]
        assert theirs == [remote_control(lane, i) for i in range(REPORTS_PER_LANE)], f"lane {lane}"
    assert len(first) == CLIENTS * COMMANDS_PER_CLIENT + LANES * REPORTS_PER_LANE + CLIENTS


BURST = 1000


def log_texts(bridge):
    """The traffic log's lines, time stamps cut off."""
    return [line.split(" ", 2)[-1] for line in bridge.traffic_log().splitlines()]


def burst_texts():
    return [heartbeat(f"log-{i}") for i in range(BURST)]


def check_log(bridge, texts):
    """Each text of the burst logged once as received and once as sent (a
    heartBeat's answer is its own text), in order, each answer after its command."""
    lines = log_texts(bridge)
    rx = [(n, line[len("[WS_Rx]"):]) for n, line in enumerate(lines) if line.startswith("[WS_Rx]")]
    tx = [(n, line[len("[WS_Tx]"):]) for n, line in enumerate(lines) if line.startswith("[WS_Tx]")]
    assert [text for _, text in rx] == texts
    assert [text for _, text in tx] == texts
    assert all(received < sent for (received, _), (sent, _) in zip(rx, tx))


def test_the_log_holds_a_burst_ended_by_the_exit_command(make_bridge):
    bridge = make_bridge(config={"WSExit": "1"})
    peer = bridge.connect()
    peer.recv()
    texts = burst_texts()
    for text in texts:
        peer.send(text)
    bye = compact({"fun": "exit", "packetTag": "bye"})
    peer.send(bye)
    assert bridge.wait_exit(timeout=30) == 0
    check_log(bridge, texts + [bye])


def test_the_log_holds_a_burst_ended_from_the_console(bridge, peer):
    texts = burst_texts()
    for text in texts:
        peer.send(text)
    assert receive_until(peer, [texts[-1]]) == texts
    bridge.console("exit")
    assert bridge.wait_exit(timeout=30) == 0
    check_log(bridge, texts)
