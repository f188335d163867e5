"""Base-station settings commands: the SDK requests they make (texts in GBK
with their length, hexadecimal codes, flags), their checks and errors, the
handlers that take their error tag from their slot, and the pair-mode and
title reads whose count results queue that many pending reads."""

import pytest

from config_station import (shared, case_ids, check_refused, check_untagged, command, error,  # noqa: F401
                            quiet, reports, station)

CHINESE = "\u4e2d\u6587"  # two characters, four GBK bytes
CHINESE_GBK = CHINESE.encode("gbk")

VALID = [
    (command("readBaseStationPairMode"), [("GetDevPairMode", [1])]),
    (command("writeBaseStationPairMode", {"value": "1"}), [("SetDevPairMode", [1, 4])]),
    (command("writeBaseStationPairMode", {"value": "2"}), [("SetDevPairMode", [1, 8])]),
    (command("writeBaseStationPairMode", {"value": "257"}), [("SetDevPairMode", [1, 4])]),
    (command("readPairMode"), [("GetDevPairMode", [1])]),
    (command("writePairMode", {"value": "300"}), [("SetDevPairMode", [1, 44])]),
    (command("readBaseStationTitle"), [("GetDevNmae", [1])]),
    (command("writeBaseStationTitle", {"value": CHINESE}), [("SetDevNmae", [1, 5, CHINESE_GBK])]),
    (command("writeBaseStationTitle", {"value": "Room5"}), [("SetDevNmae", [1, 6, b"Room5"])]),
    (command("writeBaseStationTitle", {"value": ""}), [("SetDevNmae", [1, 1, b""])]),
    (command("writeBaseStationTitle", {"value": "x" * 254}), [("SetDevNmae", [1, 255, b"x" * 254])]),
    (command("writeKeypadFeedbackMode", {"mode": "0", "value": "255"}),
     [("SetFeedbackMode", [1, 0, 255])]),
    (command("writeKeypadFeedbackMode", {"mode": "1", "value": "1"}), [("SetFeedbackMode", [1, 1, 1])]),
    (command("writeKeypadHandUpMode", {"value": "1"}), [("SetKeypadHandUpMode", [1, 1])]),
    (command("readBasicConfigMode"), [("GetBasicConfigMode", [1])]),
    (command("writeBasicConfigMode", {"beacon": "300", "listenIn": "-1"}),
     [("SetBasicConfigMode", [1, 44, 255])]),
    (command("readBasicBicPid"), [("GetBasicRFBIC", [1])]),
    (command("writeBasicBicPid", {"bic": "1A2B", "pid": "zz"}), [("SetBasicRFBIC", [1, 0x1A2B, 0])]),
    (command("writeBasicBicPid", {"bic": "12345", "pid": "ffff"}),
     [("SetBasicRFBIC", [1, 0x2345, 0xFFFF])]),
    (command("writeBaseStationNameHidden", {"value": "0"}), [("SetDevBaseManualLogin", [1, 0])]),
    (command("writeKeyboardPauseSleep", {"value": "5"}), [("Key_Pause_Sleep", [1, 0])]),
    (command("readBaseStationBaseConfig"), [("GetBasicSet", [1])]),
    (command("writeBaseStationBaseConfig", {"led": "1"}), [("SetBasicSet", [1, -1, -1, 1])]),
    (command("writeBaseStationBaseConfig", {"bootVibraton": "0", "voteVibraton": "1", "led": None}),
     [("SetBasicSet", [1, 0, 1, -1])]),
    (command("writeBaseStationBaseConfig"), [("SetBasicSet", [1, -1, -1, -1])]),
]

MATCH_CODES = [
    ("A1B2C3D4", "a1b2c3d4"),
    ("A1B2C3", "a1b2c300"),
    ("A1B2C3D", "a1b2c30d"),
    ("a1b2c3d4e5", "a1b2c3d4"),
    ("zz1G", "00010000"),
    ("", "00000000"),
]
VALID += [(command("writeBaseStationMatchCode", {"value": text}),
           [("SetDevSYSCODE", [1, bytes.fromhex(code)])]) for text, code in MATCH_CODES]

NFC = [
    ({"userName": "\u4e2d", "matchCode": "A1B2C3D"},
     [("SetNFCinf", [1, 3, b"\xd6\xd0"]), ("SetNFCmatchCode", [1, bytes.fromhex("a1b2c30d")])]),
    ({"matchCode": "A1B2C3D4"}, [("SetNFCmatchCode", [1, bytes.fromhex("a1b2c3d4")])]),
    ({"matchCode": "A1B2C3"}, []),
    ({"userName": ""}, [("SetNFCinf", [1, 1, b""])]),
    ({"userName": None, "matchCode": None}, []),
    ({}, []),
]
VALID += [(command("writeNFCInfo", params), calls) for params, calls in NFC]
VALID.append((command("writeNFCInfo", {"userName": "a"}, base_id=300), [("SetNFCinf", [44, 2, b"a"])]))


@pytest.mark.parametrize("cmd,calls", VALID, ids=case_ids(VALID))
def test_valid_command_makes_exactly_its_request_and_no_event(station, cmd, calls):
    bridge, peer = station
    cmd = {k: v for k, v in cmd.items() if v is not None}
    assert bridge.run_command(peer, cmd) == (calls, [])


ERRORS = [
    (command("writeBaseStationPairMode", {"value": "3"}), "F0024"),
    (command("writeBaseStationPairMode", {"value": "0"}), "F0024"),
    (command("writeBaseStationPairMode", {}), "F0024"),
    (command("writePairMode", {"value": 1}), "F0024"),
    (command("readBaseStationTitle", base_id="1"), "F0024"),
    (command("writeBaseStationTitle", {}), "F0024"),
    # a GBK title of 255 bytes does not fit the length byte with its NUL
    (command("writeBaseStationTitle", {"value": "x" * 255}), "F0024"),
    (command("writeBaseStationTitle", {"value": "\u4e2d" * 128}), "F0024"),
    (command("writeBaseStationMatchCode", {"value": 12345678}), "F0011"),
    (command("writeKeypadFeedbackMode", {"mode": "2"}), "F0049"),
    (command("writeKeypadFeedbackMode", {"mode": "-1", "value": "5"}), "F0049"),
    (command("writeKeypadFeedbackMode", {"mode": "1", "value": "0"}), "F0049"),
    (command("writeKeypadFeedbackMode", {"mode": "1", "value": "256"}), "F0049"),
    (command("writeKeypadFeedbackMode", {"mode": "0"}), "F0049"),
    (command("writeKeypadHandUpMode", {"value": "2"}), "F0049"),
    (command("writeKeypadHandUpMode", {"value": 1}), "F0049"),
    (command("writeBasicConfigMode", {"listenIn": "1"}), "F0117"),
    (command("writeBasicBicPid", {"bic": "1"}), "F0117"),
    (command("writeBaseStationNameHidden", {"value": "4294967297"}), "F0033"),
    (command("writeNFCInfo", {"userName": "x" * 255}), "F0083"),
    (command("writeNFCInfo", {"userName": 5}), "F0083"),
    (command("writeKeyboardPauseSleep", {}), "F0097"),
    (command("writeKeyboardPauseSleep", {"value": 5}), "F0097"),
    (command("writeBaseStationBaseConfig", {"bootVibraton": "2", "led": "1"}), "F0107"),
    (command("writeBaseStationBaseConfig", {"led": 1}), "F0107"),
    (command("writeBaseStationBaseConfig", "led"), "F0107"),
    (command("readBaseStationBaseConfig", base_id="1"), "F0107"),
]


@pytest.mark.parametrize("cmd,fun_id", ERRORS, ids=case_ids(ERRORS))
def test_invalid_command_reports_20004_with_its_funid_and_tag(station, cmd, fun_id):
    check_refused(station, cmd, fun_id)


def test_nfc_user_name_goes_out_before_a_bad_code_fails(station):
    bridge, peer = station
    cmd = command("writeNFCInfo", {"userName": "ab", "matchCode": 5}, tag="nfc")
    assert bridge.run_command(peer, cmd) == ([("SetNFCinf", [1, 3, b"ab"])], [error("F0083", "nfc")])


SLOT_TAGGED = [
    ("writeKeypadFeedbackMode", {"mode": "0", "value": "1"}, "F0049"),
    ("writeKeypadHandUpMode", {"value": "0"}, "F0049"),
    ("readBasicConfigMode", None, "F0117"),
    ("writeBasicConfigMode", {"beacon": "1", "listenIn": "1"}, "F0117"),
    ("readBasicBicPid", None, "F0117"),
    ("writeBasicBicPid", {"bic": "1", "pid": "2"}, "F0117"),
    ("writeBaseStationNameHidden", {"value": "1"}, "F0033"),
]


@pytest.mark.parametrize("fun,params,fun_id", SLOT_TAGGED)
def test_slot_tagged_handler_without_tag_reports_the_previous_tag(station, fun, params, fun_id):
    bridge, peer = station
    calls, texts = bridge.run_command(peer, command(fun, params, tag=f"prev-{fun}"))
    assert len(calls) == 1 and texts == []
    untagged = command(fun, params)
    del untagged["packetTag"]
    assert bridge.run_command(peer, untagged) == ([], [error(fun_id, f"prev-{fun}")])


@pytest.mark.parametrize("fun,params", [("writeBaseStationTitle", {"value": "x"}),
                                        ("readPairMode", None),
                                        ("writeBaseStationBaseConfig", {})])
def test_other_handlers_without_tag_are_left_to_the_dispatcher(station, fun, params):
    check_untagged(station, command(fun, params))


# ---------------------------------------------------------------- pending reads


@pytest.mark.parametrize("result,queued", [(3, 3), (1, 1), (0, 0), (-1, 0)])
def test_count_result_queues_the_kind_that_many_times(quiet, result, queued):
    bridge, peer = quiet
    bridge.sim.set_result("GetDevPairMode", result)
    assert bridge.run_command(peer, command("readPairMode", tag="pm")) == ([("GetDevPairMode", [1])], [])
    assert reports(bridge, peer, 204, "4,Room", count=4) == [("pairMode", "pm")] * queued


def test_each_pair_mode_and_title_command_queues_its_kind(quiet):
    bridge, peer = quiet
    bridge.sim.set_result("SetDevNmae", 2)
    bridge.run_command(peer, command("writeBaseStationPairMode", {"value": "2"}, tag="bpm"))
    bridge.run_command(peer, command("writeBaseStationTitle", {"value": "Room"}, tag="title"))
    bridge.run_command(peer, command("writePairMode", {"value": "4"}, tag="pm"))
    bridge.run_command(peer, command("readBaseStationTitle", tag="title2"))
    assert reports(bridge, peer, 204, "8,Room", count=6) == [
        ("baseStationPairMode", "pm"), ("baseStationTitle", "title2"), ("baseStationTitle", "title2"),
        ("pairMode", "pm"), ("baseStationTitle", "title2")]


def test_rejected_pair_mode_queues_nothing(quiet):
    bridge, peer = quiet
    assert bridge.run_command(peer, command("writeBaseStationPairMode", {"value": "3"}, tag="x")) == (
        [], [error("F0024", "x")])
    assert reports(bridge, peer, 204, "8,Room", count=1) == []
