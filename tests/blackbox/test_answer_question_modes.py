"""The custom-question and free-question starts: they reach no base station;
a command of the right shape stores its tag and is silent, one of the wrong
shape gets its error event and still stores its tag."""

import pytest

from config_station import shared, case_ids, error, reports, station  # noqa: F401

CUSTOM, FREE = "startKeyPadCustomQuestions", "startFreeQuestion"


def start(fun, tag="t", base_id=1, **members):
    return {"fun": fun, "packetTag": tag, "baseId": base_id, **members}


SHAPES = [
    # accepted
    (start(CUSTOM), None),
    (start(CUSTOM, params={}, base_id=True), None),
    (start(CUSTOM, params={
        "titleTable": ["t1", "t2"], "optionTable": [None, ["A", "B"], [], {}],
        "ruleTable": [None, {"mode": 1}, {"ruleType": " 2x", "maximum": 5,
                                          "range": [{"rangeStart": "1"}, None]},
                      {"ruleType": "abc", "mode": []}],
        "permissionTable": [{"permission": "1", "keySnList": ["123", "456"]}],
        "configTable": [{"number": "1", "titleID": "2"}]}), None),
    (start(FREE), None),
    (start(FREE, keySnList={}), None),
    (start(FREE, keySnList=[{"keySn": "abc"}, {"keySn": "0"}]), None),
    # refused
    (start(CUSTOM, params="x"), "F0101"),
    (start(CUSTOM, params=[]), "F0101"),
    (start(CUSTOM, base_id="1"), "F0101"),
    (start(CUSTOM, params={"titleTable": ["a", None]}), "F0101"),
    (start(CUSTOM, params={"optionTable": [["A", 2]]}), "F0101"),
    (start(CUSTOM, params={"ruleTable": [{"ruleType": "1", "maximum": 5}]}), "F0101"),
    (start(CUSTOM, params={"ruleTable": [{"ruleType": "2", "retain": ["1", 2]}]}), "F0101"),
    (start(CUSTOM, params={"permissionTable": [{"keySnList": [{"keySn": "123"}]}]}), "F0101"),
    (start(CUSTOM, params={"configTable": [{"number": 1}]}), "F0101"),
    (start(FREE, base_id="1"), "F0104"),
    (start(FREE, keySnList=[{"keySn": 12345}]), "F0104"),
    (start(FREE, keySnList=[None]), "F0104"),
    (start(FREE, keySnList=[{}]), "F0104"),
    (start(FREE, keySnList={"keySn": "1"}), "F0104"),
    (start(FREE, keySnList="123"), "F0104"),
]

REPORT = {CUSTOM: 935, FREE: 943}


@pytest.mark.parametrize("command,fun_id", SHAPES, ids=case_ids(SHAPES))
def test_shape_decides_between_silence_and_the_error_event(station, command, fun_id):
    bridge, peer = station
    tag = f"{command['fun']}-{fun_id}"
    expected = [] if fun_id is None else [error(fun_id, tag)]
    assert bridge.run_command(peer, dict(command, packetTag=tag)) == ([], expected)
    # either way the mode's start report carries the command's tag
    assert reports(bridge, peer, REPORT[command["fun"]], "1") == [(command["fun"], tag)]


@pytest.mark.parametrize("fun", [CUSTOM, FREE])
def test_a_tag_that_is_not_a_text_leaves_the_slot(station, fun):
    bridge, peer = station
    bridge.run_command(peer, start(fun, tag="kept"))
    assert bridge.run_command(peer, start(fun, tag=5)) == ([], [error("0", "0", code="10001")])
    assert reports(bridge, peer, REPORT[fun], "1") == [(fun, "kept")]
