"""The commands the dispatcher carries out itself: the SDK request each makes
with its exact arguments, the refusals they report, the values they cannot
read, the answers given at once and the "exit" command."""

import os
import time

import pytest
import websockets

from harness import compact, error_event, quiet_station, shared  # noqa: F401 (fixtures)

STOPS = [("stopBind", 1), ("stopNumber", 4), ("stopTrueFalse", 5), ("stopKeyPadTest", 9),
         ("stopChoices", 10), ("stopTextAnswer", 12), ("stopRushAnswer", 13),
         ("stopKeyPadMultipleQuestions", 14), ("stopVoice", 16), ("stopFreeQuestion", 20),
         ("stopQuickMatch", 40), ("stopTestMode", 41), ("stopKeyPadScan", 42),
         ("stopMulQuestions", 210), ("stopKeyPadCustomQuestions", 220)]


def cmd(fun, params=None, tag="t", base_id=257, **extra):
    """A command for base 257, which its low 8 bits make base 1."""
    command = {"fun": fun, "packetTag": tag, "baseId": base_id}
    if params is not None:
        command["params"] = params
    command.update(extra)
    return {k: v for k, v in command.items() if v is not ...}


def firmware(update_mode=...):
    params = {"filePath": "/fw/k.bin"}
    if update_mode is not ...:
        params["updateMode"] = update_mode
    return cmd("startKeypadFirmwareUpdate", params)


CALLS = [
    (cmd("readBaseStationQuickMatchPower"), [("Get_QuickMatchPower", [1])]),
    (cmd("writeBaseStationQuickMatchPower", {"value": "300"}), [("Set_QuickMatchPower", [1, 44])]),
    (cmd("readBaseStationMatchCode"), [("GetDevSYSCODE", [1])]),
    (cmd("readKeypadFeedbackMode"), [("GetFeedbackMode", [1])]),
    (cmd("readKeypadHandUpMode"), [("GetKeypadHandUpMode", [1])]),
    (cmd("readKeyboardLoginPW"), [("GetKeyboardLoginPW", [1])]),
    (cmd("writeKeyboardLoginPW", {"value": "70000"}), [("SetKeyboardLoginPW", [1, 4464])]),
    (cmd("writeKeyboardLoginPW", {"value": "-1"}), [("SetKeyboardLoginPW", [1, 65535])]),
    (cmd("readBaseStationNameHidden"), [("GetDevBaseManualLogin", [1])]),
    (cmd("readBaseStationLanguage"), [("GetDevLanguage", [1])]),
    (cmd("writeBaseStationLanguage", {"value": "300"}), [("SetDevLanguage", [1, 44])]),
    (cmd("writeBaseStationLanguage", {"value": "en"}), [("SetDevLanguage", [1, 0])]),
    (cmd("writeBaseStationLanguage", {"value": " 2x"}), [("SetDevLanguage", [1, 2])]),
    (cmd("readBaseStationCRC"), [("GetDevCRC", [1])]),
    (cmd("writeBaseStationCRC", {"value": "-1"}), [("SetDevCRC", [1, 255])]),
    (cmd("readBaseStationUserTxt", {"id": "258"}), [("GetDevUserTxt", [1, 2])]),
    (cmd("writeBaseStationUserTxt", {"id": "3", "value": "hello"}),
     [("SetDevUserTxt", [1, 3, 6, b"hello"])]),
    # texts pass in UTF-8 as received; the length counts bytes
    (cmd("writeBaseStationUserTxt", {"id": "3", "value": "中文"}),
     [("SetDevUserTxt", [1, 3, 7, "中文".encode()])]),
    (cmd("writeBaseStationUserTxt", {"id": "3", "value": ""}), [("SetDevUserTxt", [1, 3, 1, b""])]),
    (cmd("readBaseStationVotePassWord"), [("GetDevVotePW", [1])]),
    (cmd("writeBaseStationVotePassWord", {"value": "abcd"}), [("SetDevVotePW", [1, 5, b"abcd"])]),
    (cmd("checkVotePassWord", {"value": "abcd"}), [("CheckDevVotePW", [1, 4, b"abcd"])]),
    (cmd("readBaseStationUID"), [("GetDevUID", [1])]),
    (cmd("readNFCInfo"), [("GetNFCinf", [1])]),
    (cmd("writeNFCEmpty"), [("SetNFC_Empty", [1])]),
    (cmd("readBaseStationKeypadList"), [("GetKeyList_Sn", [1])]),
    (cmd("resetBase", base_id=2), [("resetBase", [2])]),
    (cmd("startBindKeypad"), []),
    (cmd("startBaseStationFirmwareUpdate", {"filePath": "/fw/base.bin"}),
     [("DevBaseFirmwareUpdate", [1, b"/fw/base.bin"])]),
    (firmware(), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (firmware("1"), [("KeyFirmwareUpdateStart", [1, b"2/fw/k.bin"])]),
    (firmware("0"), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (firmware(""), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (firmware(None), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (firmware([]), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (firmware({}), [("KeyFirmwareUpdateStart", [1, b"1/fw/k.bin"])]),
    (cmd("stopKeypadFirmwareUpdate"), [("KeyFirmwareUpdateStop", [1])]),
    (cmd("exitKeypadFirmwareSilentUpdate"), [("KeypadFirmwareExitSilentUpdate", [1])]),
] + [(cmd(fun, base_id=3), [("ExitEvent", [3, number])]) for fun, number in STOPS]


@pytest.mark.parametrize("command,calls", CALLS,
                         ids=[f"{c['fun']}-{i}" for i, (c, _) in enumerate(CALLS)])
def test_command_makes_exactly_its_request_and_answers_nothing(quiet_station, command, calls):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, command) == (calls, [])


REFUSALS = [
    (cmd("writeBaseStationQuickMatchPower", {"value": "1"}), "Set_QuickMatchPower", "10"),
    (cmd("checkVotePassWord", {"value": "1"}), "CheckDevVotePW", "17"),
    (cmd("writeBaseStationVotePassWord", {"value": "1"}), "SetDevVotePW", "18"),
    (cmd("writeBaseStationUserTxt", {"id": "1", "value": "1"}), "SetDevUserTxt", "19"),
    (cmd("startBaseStationFirmwareUpdate", {"filePath": "f"}), "DevBaseFirmwareUpdate", "1C"),
    (firmware(), "KeyFirmwareUpdateStart", "28"),
    (cmd("resetBase"), "resetBase", "2A"),
]


@pytest.mark.parametrize("command,fn,fun_id", REFUSALS, ids=[r[1] for r in REFUSALS])
def test_request_refused_by_the_sdk_gives_20004_with_the_fun_id(quiet_station, command, fn, fun_id):
    bridge, peer = quiet_station
    bridge.sim.set_result(fn, False)
    try:
        calls, texts = bridge.run_command(peer, dict(command, packetTag="no"))
    finally:
        bridge.sim.set_result(fn, True)
    assert [c[0] for c in calls] == [fn]
    assert texts == [error_event("20004", fun_id, "no")]


UNCHECKED = ["Get_QuickMatchPower", "SetKeyboardLoginPW", "SetDevLanguage", "ExitEvent",
             "KeyFirmwareUpdateStop", "GetKeyList_Sn"]


def test_other_refusals_are_not_reported(quiet_station):
    bridge, peer = quiet_station
    for fn in UNCHECKED:
        bridge.sim.set_result(fn, False)
    try:
        commands = [cmd("readBaseStationQuickMatchPower"),
                    cmd("writeKeyboardLoginPW", {"value": "1"}),
                    cmd("writeBaseStationLanguage", {"value": "1"}), cmd("stopChoices"),
                    cmd("stopKeypadFirmwareUpdate"), cmd("readBaseStationKeypadList")]
        for command in commands:
            calls, texts = bridge.run_command(peer, command)
            assert (len(calls), texts) == (1, [])
    finally:
        for fn in UNCHECKED:
            bridge.sim.set_result(fn, True)


LONG_TEXTS = [
    ("writeBaseStationUserTxt", "SetDevUserTxt", 254, "19"),       # the length counts the NUL
    ("writeBaseStationVotePassWord", "SetDevVotePW", 254, "18"),
    ("checkVotePassWord", "CheckDevVotePW", 255, "17"),            # without the NUL
]


@pytest.mark.parametrize("fun,fn,longest,fun_id", LONG_TEXTS)
def test_text_too_long_for_its_length_byte_is_refused(quiet_station, fun, fn, longest, fun_id):
    bridge, peer = quiet_station
    params = {"id": "1"}
    calls, texts = bridge.run_command(peer, cmd(fun, dict(params, value="a" * longest)))
    assert [(c[0], c[1][-2:]) for c in calls] == [
        (fn, [longest + (1 if longest == 254 else 0), b"a" * longest])]
    assert texts == []
    for length in (longest + 1, longest + 45):  # +45 would wrap to a plausible length
        command = cmd(fun, dict(params, value="b" * length), tag="long")
        assert bridge.run_command(peer, command) == ([], [error_event("20004", fun_id, "long")])


UNREADABLE = [
    cmd("stopChoices", base_id="3"),
    cmd("stopChoices", base_id=[3]),
    cmd("stopChoices", tag=...),
    cmd("stopChoices", tag=5),
    cmd("stopChoices", tag=None),
    cmd("resetBase", tag=...),
    cmd("startBindKeypad", tag=7),
    cmd("readBaseStationUID", base_id=True),
    cmd("writeBaseStationCRC"),
    cmd("writeBaseStationCRC", {"value": 3}),
    cmd("writeBaseStationCRC", {"other": "3"}),
    cmd("writeBaseStationCRC", ["3"]),
    cmd("readBaseStationUserTxt", {"id": None}),
    cmd("writeBaseStationUserTxt", {"value": "x"}),
    cmd("checkVotePassWord", {"value": 1234}),
    cmd("startBaseStationFirmwareUpdate", {"filePath": None}),
    firmware(1),
    firmware(["1"]),
    firmware({"mode": "1"}),
    firmware(True),
]


@pytest.mark.parametrize("command", UNREADABLE, ids=range(len(UNREADABLE)))
def test_value_that_cannot_be_read_gives_10001_and_no_request(quiet_station, command):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, command) == ([], [error_event("10001")])


# ---------------------------------------------------------------- answered at once

TAGS = [("t", "t"), (5, 5), ({"a": [1]}, {"a": [1]}), (None, None), (..., None)]


@pytest.mark.parametrize("tag,echoed", TAGS)
def test_immediate_answers_echo_the_tag_with_its_type(quiet_station, tag, echoed):
    bridge, peer = quiet_station
    bridge.sim.set_state(sdkVersion="VX-TEST 9.9 中")
    answers = [
        ({"fun": "heartBeat"}, {"fun": "heartBeat", "packetTag": echoed}, []),
        ({"fun": "getSdkVer"}, {"fun": "getSdkVer", "infos": {"value": "VX-TEST 9.9 中"},
                                "packetTag": echoed}, []),
        ({"fun": "exit"}, {"fun": "exit", "packetTag": echoed}, [("ExitEvent", [0, 0])]),
    ]
    for command, answer, calls in answers:
        if tag is not ...:
            command["packetTag"] = tag
        mark = bridge.sim.mark()
        peer.send(command)
        assert peer.recv() == compact(answer)
        made = [c for c in bridge.sim.calls(since=mark) if c[0] != "GetSDKVer"]
        assert made == calls
    assert peer.barrier() == []  # the bridge keeps running after "exit"


def test_answer_suppression_silences_the_peers_heart_beat(shared):
    bridge, peer = shared.get({"heartBeatMode": "1"})
    peer.send({"fun": "heartBeat", "packetTag": "hb"})
    peer.send({"fun": "getSdkVer", "packetTag": "after"})
    assert peer.recv_json() == {"fun": "getSdkVer",
                                "infos": {"value": "VX_SDK_V4 4.2.0 (simulated)"},
                                "packetTag": "after"}
    peer.expect_silence(0.3)


def test_exit_with_ws_exit_1_shuts_the_bridge_down(shared):
    bridge, peer = shared.get({"WSExit": "1"})
    started = time.monotonic()
    peer.send({"fun": "exit", "packetTag": "bye"})
    assert peer.recv() == compact({"fun": "exit", "packetTag": "bye"})
    with pytest.raises(websockets.ConnectionClosed):
        peer.recv(timeout=5)
    assert bridge.wait_exit(timeout=5) == 0
    assert time.monotonic() - started < 5
    # SetThread_Exit stopped the SDK's control side, which removes its socket
    assert not os.path.exists(bridge.control_path)
    output = bridge.output_text()
    assert "Exiting QTApp thread..." in output
    shared.stop()
