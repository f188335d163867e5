"""Reports delivered from several simulator threads at once while commands run:
every event text arrives whole, nothing is lost, each thread's reports keep
their order, and commands never see the on-line keypad list half rebuilt."""

import json

import pytest

from harness import compact

LANES = 4
REPORTS_PER_LANE = 150


@pytest.fixture
def station(bridge):
    peer = bridge.connect()
    bridge.answered(peer)
    return bridge, peer


def remote_control(lane, i):
    return compact({"baseId": lane, "fun": "KeypadRemoteControl",
                    "infos": {"count": str(i), "keyId": "x" * 40, "keySn": f"{lane}-{i}", "keyValue": str(lane)},
                    "packetTag": "0"})


def test_reports_from_several_lanes_while_commands_run(station):
    bridge, peer = station
    commands = 0
    for i in range(REPORTS_PER_LANE):
        for lane in range(LANES):
            bridge.sim.inject_param(lane, 610, f"{lane}-{i},{lane},{i},{'x' * 40}", lane=lane + 1)
        if i % 10 == 0:
            peer.send({"fun": "readBaseStationChannel", "packetTag": f"C{i}", "baseId": 1})
            commands += 1
    texts = bridge.answered(peer)

    for text in texts:
        json.loads(text)  # every text whole
    reports = [t for t in texts if '"KeypadRemoteControl"' in t]
    for lane in range(LANES):
        mine = [t for t in reports if t.startswith(f'{{"baseId":{lane},')]
        assert mine == [remote_control(lane, i) for i in range(REPORTS_PER_LANE)], f"lane {lane}"
    answers = [json.loads(t) for t in texts if '"baseStationChannel"' in t]
    assert len(answers) == commands
    assert all(a["infos"] == {"value": "6", "values": ["6"]} for a in answers)
    assert len(texts) == LANES * REPORTS_PER_LANE + commands


def test_keypad_commands_never_see_the_list_half_rebuilt(station):
    bridge, peer = station
    bridge.sim.answering(False)
    keypads = ";".join(f"2,{500 + k},V,3,K" for k in range(20))
    bridge.sim.inject_param(2, 13, keypads)
    bridge.answered(peer)
    mark = bridge.sim.mark()
    rounds = 40
    for i in range(rounds):
        for lane in range(LANES):
            bridge.sim.inject_param(2, 12 if lane % 2 else 13, keypads, lane=lane + 1)
        peer.send({"fun": "writeKeyMessage", "packetTag": f"M{i}", "baseId": 1, "params": {"txt": "hi"},
                   "keySnList": [{"keySn": "519"}]})
    texts = bridge.answered(peer)
    bases = [args[0] for _, args in bridge.sim.calls("SetKeyMessage", since=mark)]
    assert bases == [2] * rounds, "the keypad was always found on its base station"
    on_line = [t for t in texts if '"keypadOnLine"' in t]
    assert len(on_line) == rounds * LANES
    assert all(len(json.loads(t)["infos"]) == 20 for t in on_line)
