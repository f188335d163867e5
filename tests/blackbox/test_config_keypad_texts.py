"""Keypad text commands: the requests they make (texts in GBK with their
length rule), the keypad values they only check, the answers the bridge gives
itself, their errors, and the keypad lookup through the on-line keypad list."""

import pytest

from config_station import shared, command, error, keypads_on_line, quiet, station  # noqa: F401 (fixtures)
from harness import compact

SN = "1000000009"
PATTERN = {key: "1" for key in (
    "ledTimes", "ledOnTime", "ledOffTime", "ledColorR", "ledColorG", "ledColorB",
    "beepTimes", "beepOnTime", "beepOffTime", "motorTimes", "motorOnTime", "motorOffTime")}


def gbk(text):
    return text.encode("gbk")


def own_answer(fun, base_id, tag, key_sn="0000000000"):
    return compact({"baseId": base_id, "fun": fun, "infos": {"keySn": key_sn, "state": "OK"},
                    "packetTag": tag})


VALID = [
    # values that no request carries are only checked
    (command("writeOneKeypadUserName", [{"keySn": SN, "value": "张三"}, {"value": "x"}, {}]), [], []),
    (command("writeOneKeypadUserName"), [], []),
    (command("writeKeypadMatchCode", [{"keySn": SN, "value": "A1B2C3D4"}]), [], []),
    (command("writeKeypadDevice", dict(PATTERN), keySnList=[{"keySn": SN}]), [], []),
    # user names: GBK byte count without the NUL
    (command("writeKeypadUserName", [{"keySn": SN, "userName": "张三"}, {"keySn": "1000000008"}]),
     [("SetKeyNameTxt", [1, int(SN), 2, 4, gbk("张三")]),
      ("SetKeyNameTxt", [1, 1000000008, 2, 0, b""])], []),
    (command("writeKeypadUserName", [{"keySn": SN, "userName": "a" * 255}]),
     [("SetKeyNameTxt", [1, int(SN), 2, 255, b"a" * 255])], []),
    (command("writeKeypadUserName"), [], []),
    (command("writeKeypadUserName", []), [], []),
    (command("writeKeypadUserName", {}), [], []),
    # a message for every keypad of the base: answered by the bridge
    (command("writeKeyMessage", {"txt": "你好"}, base_id=300),
     [("SetKeyMessage", [44, 0, gbk("你好")])], [own_answer("writeKeyMessage", 300, "t")]),
    (command("writeKeyMessage", {"txt": "hi"}, keySnList=[]),
     [("SetKeyMessage", [1, 0, b"hi"])], [own_answer("writeKeyMessage", 257, "t")]),
    (command("writeKeyMessage", {"txt": "hi"}, keySnList=[{"keySn": SN}, {"keySn": "0012"}]),
     [("SetKeyMessage", [1, int(SN), b"hi"]), ("SetKeyMessage", [1, 12, b"hi"])], []),
    (command("writeKeypadDevice", dict(PATTERN), base_id=300), [],
     [own_answer("writeKeypadDevice", 300, "t")]),
    (command("writeKeypadDevice", dict(PATTERN), keySnList=None), [],
     [own_answer("writeKeypadDevice", 257, "t")]),
    # titles: GBK byte count with the NUL
    (command("writeKeypadFreeTitle", {"title": "标题"}),
     [("SetKeyTitleTxt2", [1, 0, 2, 0, 5, gbk("标题")])], []),
    (command("writeKeypadFreeTitle", {"title": "a" * 254}),
     [("SetKeyTitleTxt2", [1, 0, 2, 0, 255, b"a" * 254])], []),
    (command("writeKeypadFreeTitle", {"title": ""}), [("SetKeyTitleTxt2", [1, 0, 2, 0, 1, b""])], []),
    (command("writeKeypadFunPromptPreset", {"mode": "258", "type": "-1", "title": "标题"}),
     [("SetKeyFunPromptPresetTxt", [1, 0, 2, 255, 5, gbk("标题")])], []),
    # score displays by kind, with or without a tip
    (command("writeKeypadCustomInfo", [
        {"keySn": SN, "scoreMode": "2", "scoreValue": "九十", "tipText": "好"},
        {"keySn": SN, "scoreMode": "3", "scoreValue": "85"},
        {"keySn": SN, "scoreValue": "A", "tipText": None},
        {"keySn": SN, "scoreMode": "1", "scoreValue": "B"},
        {"keySn": SN, "scoreMode": " 4x", "scoreValue": "300", "tipText": ""},
    ]), [
        ("SetKeyScreTxt2", [1, int(SN), 2, 5, gbk("九十"), 2, 2, gbk("好")]),
        ("SetKeyScreTxt2", [1, int(SN), 3, 1, bytes([85]), 0, 0, b""]),
        ("SetKeyScreTxt2", [1, int(SN), 0, 0, b"A", 0, 0, b""]),
        ("SetKeyScreTxt2", [1, int(SN), 1, 0, b"B", 0, 0, b""]),
        ("SetKeyScreTxt2", [1, int(SN), 4, 1, bytes([44]), 2, 0, b""]),
    ], []),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "tipText": "t" * 255}]),
     [("SetKeyScreTxt2", [1, int(SN), 0, 0, b"", 2, 255, b"t" * 255])], []),
    (command("writeKeypadDate"), [], []),
    (command("writeKeypadDate", [{"keySn": SN, "value": "2024-01-01"}]), [], []),
]


@pytest.mark.parametrize("cmd,calls,texts", VALID, ids=[f"{c['fun']}-{i}" for i, (c, _, _) in enumerate(VALID)])
def test_valid_command_makes_exactly_its_requests(station, cmd, calls, texts):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == (calls, texts)


INVALID = [
    # wrong JSON types and missing required members
    (command("writeOneKeypadUserName", [{"value": 5}], tag="e"), "F0095"),
    (command("writeOneKeypadUserName", [{"keySn": 1000000009}], tag="e"), "F0095"),
    (command("writeOneKeypadUserName", ["x"], tag="e"), "F0095"),
    (command("writeKeypadUserName", [{"keySn": SN, "userName": 3}], tag="e"), "F0115"),
    (command("writeKeypadUserName", {"keySn": SN}, tag="e"), "F0115"),
    (command("writeKeypadUserName", "x", tag="e"), "F0115"),
    (command("writeKeypadDevice", {**PATTERN, "ledColorG": 1}, tag="e"), "F0078"),
    (command("writeKeypadDevice", {k: v for k, v in PATTERN.items() if k != "motorOffTime"}, tag="e"), "F0078"),
    (command("writeKeypadDevice", dict(PATTERN), tag="e", keySnList=[{"keySn": 5}]), "F0078"),
    (command("writeKeypadDevice", dict(PATTERN), tag="e", keySnList={"keySn": SN}), "F0078"),
    (command("writeKeypadDevice", dict(PATTERN), tag="e", base_id="1"), "F0078"),
    (command("writeKeyMessage", {}, tag="e"), "F0102"),
    (command("writeKeyMessage", {"txt": 1}, tag="e"), "F0102"),
    (command("writeKeyMessage", {"txt": "hi"}, tag="e", keySnList="x"), "F0102"),
    (command("writeKeypadFreeTitle", tag="e"), "F0058"),
    (command("writeKeypadFreeTitle", {"title": None}, tag="e"), "F0058"),
    (command("writeKeypadFreeTitle", {"title": 7}, tag="e"), "F0058"),
    (command("writeKeypadCustomInfo", [{"scoreMode": "1"}], tag="e"), "F0114"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreValue": 85}], tag="e"), "F0114"),
    (command("writeKeypadMatchCode", [{"keySn": SN}], tag="e"), "F0084"),
    (command("writeKeypadMatchCode", [{"value": "1"}], tag="e"), "F0084"),
    (command("writeKeypadDate", [{"keySn": SN}], tag="e"), "1B1"),
    (command("writeKeypadDate", [{"keySn": SN, "value": 20240101}], tag="e"), "1B1"),
    (command("writeKeypadFunPromptPreset", {"mode": "1", "title": "x"}, tag="e"), "F0066"),
    (command("writeKeypadFunPromptPreset", {"mode": "1", "type": "2", "title": "x"}, tag="e",
             base_id="1"), "F0066"),
    # score kinds outside 1 to 4
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreMode": "0"}], tag="e"), "F0114"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreMode": "5"}], tag="e"), "F0114"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreMode": "-1"}], tag="e"), "F0114"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreMode": "x"}], tag="e"), "F0114"),
    # a length that does not fit 8 bits is refused, never wrapped
    (command("writeKeypadFreeTitle", {"title": "a" * 255}, tag="e"), "F0058"),
    (command("writeKeypadFreeTitle", {"title": "标" * 128}, tag="e"), "F0058"),
    (command("writeKeypadUserName", [{"keySn": SN, "userName": "a" * 256}], tag="e"), "F0115"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "tipText": "t" * 256}], tag="e"), "F0114"),
    (command("writeKeypadCustomInfo", [{"keySn": SN, "scoreMode": "2", "scoreValue": "9" * 255}],
             tag="e"), "F0114"),
    (command("writeKeypadFunPromptPreset", {"mode": "1", "type": "2", "title": "a" * 255}, tag="e"),
     "F0066"),
    # a serial that names no single keypad is refused, never sent as 0
    (command("writeKeypadUserName", [{"userName": "x"}], tag="e"), "F0115"),
    (command("writeKeypadUserName", [{"keySn": "0", "userName": "x"}], tag="e"), "F0115"),
    (command("writeKeypadUserName", [{"keySn": "12ab"}], tag="e"), "F0115"),
    (command("writeKeypadCustomInfo", [{"keySn": "18446744073709551616"}], tag="e"), "F0114"),
    (command("writeKeyMessage", {"txt": "hi"}, tag="e", keySnList=[{"keySn": "abc"}]), "F0102"),
    (command("writeKeyMessage", {"txt": "hi"}, tag="e", keySnList=[{"keySn": " 12"}]), "F0102"),
    (command("writeKeyMessage", {"txt": "hi"}, tag="e", keySnList=[{}]), "F0102"),
    (command("writeOneKeypadUserName", [{"keySn": "000"}], tag="e"), "F0095"),
    (command("writeKeypadMatchCode", [{"keySn": "-5", "value": "1"}], tag="e"), "F0084"),
    (command("writeKeypadDate", [{"keySn": "", "value": "1"}], tag="e"), "1B1"),
    (command("writeKeypadDevice", dict(PATTERN), tag="e", keySnList=[{"keySn": "0"}]), "F0078"),
]


@pytest.mark.parametrize("cmd,fun_id", INVALID, ids=[f"{c['fun']}-{i}" for i, (c, _) in enumerate(INVALID)])
def test_invalid_command_reports_20004_and_sends_nothing(station, cmd, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == ([], [error(fun_id, "e")])


def test_entries_before_a_failure_stay_sent(station):
    bridge, peer = station
    cmd = command("writeKeypadCustomInfo", [
        {"keySn": SN, "scoreMode": "2", "scoreValue": "1"},
        {"keySn": SN, "scoreMode": "7", "scoreValue": "2"},
        {"keySn": SN, "scoreMode": "1", "scoreValue": "3"}], tag="e")
    assert bridge.run_command(peer, cmd) == (
        [("SetKeyScreTxt2", [1, int(SN), 2, 2, b"1", 0, 0, b""])], [error("F0114", "e")])

    cmd = command("writeKeyMessage", {"txt": "hi"}, tag="e",
                  keySnList=[{"keySn": SN}, {"keySn": "0"}, {"keySn": "1000000008"}])
    assert bridge.run_command(peer, cmd) == (
        [("SetKeyMessage", [1, int(SN), b"hi"])], [error("F0102", "e")])


TEXT_COMMANDS = ["writeOneKeypadUserName", "writeKeypadUserName", "writeKeypadDevice",
                 "writeKeyMessage", "writeKeypadFreeTitle", "writeKeypadCustomInfo",
                 "writeKeypadMatchCode", "writeKeypadDate", "writeKeypadFunPromptPreset"]


@pytest.mark.parametrize("fun", TEXT_COMMANDS)
def test_command_without_readable_tag_is_left_to_the_dispatcher(station, fun):
    bridge, peer = station
    for tag in (None, ["t"]):
        cmd = {"fun": fun, "baseId": 1}
        if tag is not None:
            cmd["packetTag"] = tag
        assert bridge.run_command(peer, cmd) == ([], [error("0", "0", code="10001")])


# ---------------------------------------------------------------- keypad list


def test_listed_keypad_goes_to_its_base_and_others_to_the_commands(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (2, "1000000011"), (3, "1000000011"), (4, "1000000012"))
    cmd = command("writeKeyMessage", {"txt": "hi"}, base_id=1, keySnList=[
        {"keySn": "1000000011"}, {"keySn": "1000000013"}, {"keySn": "01000000012"},
        {"keySn": "1000000012"}])
    assert bridge.run_command(peer, cmd) == ([
        ("SetKeyMessage", [2, 1000000011, b"hi"]),
        ("SetKeyMessage", [1, 1000000013, b"hi"]),
        ("SetKeyMessage", [1, 1000000012, b"hi"]),
        ("SetKeyMessage", [4, 1000000012, b"hi"])], [])

    cmd = command("writeKeypadCustomInfo", [{"keySn": "1000000012", "scoreValue": "x"}], base_id=1)
    assert bridge.run_command(peer, cmd) == (
        [("SetKeyScreTxt2", [4, 1000000012, 0, 0, b"x", 0, 0, b""])], [])


def test_base_id_is_read_only_when_the_keypad_is_not_listed(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (2, "1000000011"))
    listed = [{"keySn": "1000000011", "userName": "a"}]
    assert bridge.run_command(peer, command("writeKeypadUserName", listed, base_id="x")) == (
        [("SetKeyNameTxt", [2, 1000000011, 2, 1, b"a"])], [])
    unlisted = [{"keySn": "1000000013", "userName": "a"}]
    assert bridge.run_command(peer, command("writeKeypadUserName", unlisted, base_id="x", tag="e")) == (
        [], [error("F0115", "e")])


def test_keypad_date_is_confirmed_for_listed_keypads_only(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (5, "1000000011"), (6, "1000000012"), (7, "1000000012"))
    cmd = command("writeKeypadDate", [
        {"keySn": "1000000013", "value": "d"}, {"keySn": "1000000012", "value": "d"},
        {"keySn": "01000000011", "value": "d"}], tag="date", base_id=None)
    assert bridge.run_command(peer, cmd) == (
        [], [own_answer("writeKeypadDate", 6, "date", "1000000012")])


def test_pattern_with_listed_keypads_is_not_answered(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (2, "1000000011"))
    cmd = command("writeKeypadDevice", dict(PATTERN), keySnList=[{"keySn": "1000000011"}])
    assert bridge.run_command(peer, cmd) == ([], [])
