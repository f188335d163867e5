"""Keypad reports through the real process: the callbacks registered in order,
key, keypad-id and vote reports turned into their events, and the simulated
keypads, which report the starts addressed to them, answer the mode that runs
and confirm keypad writes with the tag of the command."""

import pytest

from harness import compact

KEYPADS = ["1000000001", "1000000002", "1000000003"]


def event(fun, infos, tag="0", base=1):
    return compact({"baseId": base, "fun": fun, "infos": infos, "packetTag": tag})


@pytest.fixture
def station(bridge):
    peer = bridge.connect()
    bridge.answered(peer)
    return bridge, peer


def test_callbacks_are_registered_once_in_order(bridge):
    names = [fn for fn, _ in bridge.sim.calls() if fn.startswith("Set") and "CallBack" in fn or fn == "QTVX_SDK_Init"]
    assert names == ["QTVX_SDK_Init", "SetHDParamCallBack", "SetKeyEventCallBack", "SetKeySnIdEventCallBack",
                     "SetVoteEventCallBack", "SetVoiceStreamEventCallBack"]


def test_injected_reports_become_their_events(station):
    bridge, peer = station
    bridge.sim.answering(False)
    sim = bridge.sim
    sim.inject_key(2, 42, 2.5, 10, 0, "0,B,0,3,1")
    sim.inject_key_sn_id(2, 42, 7, 2.5, 4, 0, "0,17,0,3,1")
    sim.inject_key_sn_id(2, 42, 7, 2.5, 14, 20, "255,x,1")
    sim.inject_key(2, 12345678901, 0, 303, 0, "2,x,42")
    sim.inject_key(2, 42, 0, 303, 0, "2,x,80")
    sim.inject_key(2, 0, 0, 7, 0, "")
    sim.inject_key(2, 42, 0, 7, 0, "")
    sim.inject_key(2, 42, 0, 925, 0, b"\xff")
    sim.inject_vote(2, 310, "2,0012,2,0,46")
    sim.inject_vote(2, 301, "14,0012,2")
    sim.inject_vote(2, 303, "1,2,3")
    sim.request("inject", callback="voice", baseId=2, data="x")
    assert bridge.answered(peer) == [
        event("answerChoices", {"keyBattery": "3", "keyNS": "1", "keySn": "0000000042", "keyValue": "B", "time": "2.5"}, base=2),
        event("answerNumber", {"keyBattery": "3", "keyId": "00007", "keyNS": "1", "keySn": "0000000042",
                               "keyValue": "17", "time": "2.5"}, base=2),
        event("keyPadFinalSubmit", {"commitok": "1", "keySn": "0000000042", "time": "2.5"}, base=2),
        event("键盘设置CID", {"keySn": "12345678901", "state": "OK"}, "999", base=2),
        compact({"baseId": 2, "infos": {"keySn": "0000000042", "state": "OK"}}),
        event("answerErr", "444", base=2),
        event("keyPadAuthorize", {"authorize": 3, "keySn": "0012"}, base=2),
        compact({"infos": {"keySn": "0012", "state": "OK"}}),
    ]
    assert "键盘设置CID" in bridge.traffic_log(), "UTF-8 kept in the traffic log"


def test_a_start_to_listed_keypads_brings_their_start_reports_and_answers(station):
    bridge, peer = station
    sim = bridge.sim
    for key_sn in KEYPADS[:2] + ["1000000009"]:
        sim.start_answer_mode(1, 10, key_sn, event_mode=1)
    sim.keypad_answer(KEYPADS[1], "C", 3.5)
    sim.keypad_answer(KEYPADS[0], "A", 4.25)
    assert bridge.answered(peer) == [
        event("startChoices", {"keySn": KEYPADS[0], "state": "OK"}),
        event("startChoices", {"keySn": KEYPADS[1], "state": "OK"}),
        event("answerChoices", {"keyBattery": "2.9", "keyNS": "0", "keySn": KEYPADS[1], "keyValue": "C", "time": "3.5"}),
        event("answerChoices", {"keyBattery": "2.9", "keyNS": "0", "keySn": KEYPADS[0], "keyValue": "A", "time": "4.2"}),
    ]
    peer.send({"fun": "stopChoices", "packetTag": "S", "baseId": 1})
    assert bridge.answered(peer) == [event("stopChoices", {"state": "1"}, "S")]
    with pytest.raises(RuntimeError, match="no answer mode"):
        sim.keypad_answer(KEYPADS[0], "A")


def test_keypads_on_a_station_with_keypad_ids_answer_through_that_callback(station):
    bridge, peer = station
    bridge.sim.set_state(bases=[{"id": 3, "sn": "S3", "keypadIds": True}],
                         keypads=[{"baseId": 3, "keySn": "77", "keyId": 12}])
    bridge.sim.start_answer_mode(3, 5)
    bridge.sim.keypad_answer(77, "1", 1.0)
    assert bridge.answered(peer) == [
        event("answerTrueFalse", {"keyBattery": "2.9", "keyId": "00012", "keyNS": "0", "keySn": "0000000077",
                                  "keyValue": "1", "time": "1.0"}, base=3)]


def test_a_voice_file_path_goes_out_in_gbk_and_reaches_the_peer_in_utf8(station):
    bridge, peer = station
    bridge.sim.start_answer_mode(1, 16)
    bridge.sim.keypad_answer(KEYPADS[0], "录音/1.wav")
    assert bridge.answered(peer) == [event("answerVoiceFile", {"filePath": "录音/1.wav", "keySn": KEYPADS[0]})]
    with pytest.raises(RuntimeError, match="GBK"):
        bridge.sim.keypad_answer(KEYPADS[0], "\U0001F600.wav")


def test_keypad_writes_bring_their_result_events_with_the_commands_tag(station):
    bridge, peer = station
    sn = KEYPADS[0]
    assert bridge.exchange(peer, {"fun": "writeKeypadUserName", "packetTag": "U1", "baseId": 1,
                                  "params": [{"keySn": sn, "userName": "张三"}, {"keySn": "1000000009"}]}) == [
        event("writeKeypadUserName", {"keySn": sn, "state": "OK"}, "U1")]
    assert bridge.exchange(peer, {"fun": "writeKeyMessage", "packetTag": "M1", "baseId": 1,
                                  "params": {"txt": "hi"}, "keySnList": [{"keySn": sn}]}) == [
        event("writeKeyMessage", {"keySn": sn, "state": "OK"}, "M1")]
    assert bridge.exchange(peer, {"fun": "writeKeypadCustomInfo", "packetTag": "C1", "baseId": 1,
                                  "params": [{"keySn": sn, "scoreMode": "2", "scoreValue": "98"}]}) == [
        event("writeKeypadCustomInfo", {"keySn": sn, "state": "OK"}, "C1")]


CHOICE = {"optionsMode": "1", "secrecyMode": "0", "modifyMode": "0", "lessMode": "0", "options": "4",
          "optionalN": "1"}


def rush(key_sn, value, time_text, tag):
    return event("answerRushAnswer", {"keyBattery": "2.9", "keyNS": "0", "keySn": key_sn, "keyValue": value,
                                      "time": time_text}, tag)


def test_a_question_round_trip_through_the_start_commands(station):
    bridge, peer = station
    k1, k2, k3 = KEYPADS
    assert bridge.exchange(peer, {"fun": "startChoices", "baseId": 1, "packetTag": "q1", "params": CHOICE,
                                  "keySnList": [{"keySn": k1}, {"keySn": "1000000009"}, {"keySn": k2}]}) == [
        event("startChoices", {"state": "1"}, "q1"),
        event("startChoices", {"keySn": k1, "state": "OK"}, "q1"),
        event("startChoices", {"state": "1"}, "q1"),  # a keypad not on line reports nothing
        event("startChoices", {"state": "1"}, "q1"),
        event("startChoices", {"keySn": k2, "state": "OK"}, "q1"),
    ]
    bridge.sim.keypad_answer(k2, "C", 3.5)
    bridge.sim.keypad_answer(k1, "A", 4.0)
    assert bridge.answered(peer) == [
        event("answerChoices", {"keyBattery": "2.9", "keyNS": "0", "keySn": k2, "keyValue": "C", "time": "3.5"}, "q1"),
        event("answerChoices", {"keyBattery": "2.9", "keyNS": "0", "keySn": k1, "keyValue": "A", "time": "4.0"}, "q1"),
    ]

    assert bridge.exchange(peer, {"fun": "startRushAnswer", "baseId": 1, "packetTag": "r1",
                                  "params": {"rushAnswerMode": "0", "modifyMode": "0"}}) == [
        event("startRushAnswer", {"state": "1"}, "r1")]
    for key_sn, value, t in ((k1, "A", 2.5), (k2, "B", 1.25), (k3, "C", 3.0)):
        bridge.sim.keypad_answer(key_sn, value, t)
    assert bridge.answered(peer) == [], "held for ranking"
    assert [peer.recv(3.0) for _ in range(3)] == [rush(k2, "B", "1.250", "r1"), rush(k1, "A", "2.500", "r1"),
                                                 rush(k3, "C", "3.000", "r1")]


def test_keypad_management_commands_bring_their_result_events(station):
    bridge, peer = station
    sn = KEYPADS[1]
    listed = [{"keySn": sn}]

    def run(fun, tag, params=None, **extra):
        command = {"fun": fun, "packetTag": tag, "baseId": 1, **extra}
        if params is not None:
            command["params"] = params
        return bridge.exchange(peer, command)

    assert run("removeBind", "b1", listed) == [event("removeBind", {"keySn": sn, "state": "OK"}, "b1")]
    assert run("keyPadAuthorize", "a1", {"authorize": "3"}, keySnList=listed) == [
        event("keyPadAuthorize", {"authorize": 3, "keySn": sn}, "a1")]
    assert run("setSubjectName", "s1", {"id": "2", "name": "数学"}, keySnList=listed) == [
        event("setSubjectName", {"keySn": sn, "state": "OK"}, "s1")]
    assert run("setQuestionTypeName", "t1", {"id": "0", "name": "x"}, keySnList=listed) == [
        event("setQuestionTypeName", {"keySn": sn, "state": "OK"}, "t1")]
    assert run("remoteKeyShutdown", "k1", listed) == [event("remoteKeyShutdown", {"keySn": sn, "state": "OK"}, "k1")]
