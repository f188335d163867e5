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


def test_keypad_vote_and_device_reports_while_tags_are_stored_and_rush_answers_released(station):
    bridge, peer = station
    bridge.sim.answering(False)
    sim = bridge.sim
    rounds = 100
    rush_count = 60
    # the rush answers arrive in descending answer time; the first opens the window
    for i in range(rush_count):
        sim.inject_key(1, 5000 + i, (rush_count - i) / 100, 13, 0, f"0,{i},0,9,0", lane=5)
    tags = {"keypadFeedbackMode_Tag": {"0"}, "writeKeypadUserName_Tag": {"0"}}
    for i in range(rounds):
        sim.inject_key(1, i + 1, 0, 0, 0, "1,B", lane=1)
        sim.inject_key_sn_id(1, i + 1, i, 0, 300, 0, "2,x,2", lane=2)
        sim.inject_vote(1, 304, f"2,a,b,c,{i}", lane=3)
        sim.inject_param(1, 610, f"{i},1,2,3", lane=4)
        if i % 10 == 0:
            peer.send({"fun": "readKeypadFeedbackMode", "packetTag": f"F{i}", "baseId": 1})
            peer.send({"fun": "writeKeypadUserName", "packetTag": f"U{i}", "baseId": 1, "params": []})
            tags["keypadFeedbackMode_Tag"].add(f"F{i}")
            tags["writeKeypadUserName_Tag"].add(f"U{i}")
    texts = bridge.answered(peer)
    while sum('"answerRushAnswer"' in t for t in texts) < rush_count:
        texts.append(peer.recv(3.0))
    peer.expect_silence(0.3)

    events = [json.loads(t) for t in texts]  # every text whole
    by_fun = {}
    for e in events:
        by_fun.setdefault(e.get("fun"), []).append(e)
    assert [e["infos"]["keySn"] for e in by_fun["immediateFeedback"]] == [f"{i + 1:010d}" for i in range(rounds)]
    assert all(e["packetTag"] in tags["keypadFeedbackMode_Tag"] for e in by_fun["immediateFeedback"])
    assert [e["infos"]["keyId"] for e in by_fun["writeKeypadUserName"]] == [f"{i:05d}" for i in range(rounds)]
    assert all(e["packetTag"] in tags["writeKeypadUserName_Tag"] for e in by_fun["writeKeypadUserName"])
    assert [e["infos"]["keySn"] for e in by_fun["removeBind"]] == [str(i) for i in range(rounds)]
    assert [e["infos"]["keySn"] for e in by_fun["KeypadRemoteControl"]] == [str(i) for i in range(rounds)]

    # the answers parked before the release in time order, the later ones as they came
    arrived = [int(e["infos"]["keyValue"]) for e in by_fun["answerRushAnswer"]]
    assert sorted(arrived) == list(range(rush_count)), "each rush answer exactly once"
    parked = next(k for k in range(1, rush_count + 1)
                  if sorted(arrived[:k]) == list(range(k)) and arrived[k:] == list(range(k, rush_count)))
    assert arrived[:parked] == sorted(arrived[:parked], reverse=True), "ranked by answer time"
    assert len(texts) == 4 * rounds + rush_count
