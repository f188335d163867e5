"""Keypad parameter commands: the get or set request each makes, the value cut
to 8 bits, their errors, and the kinds they queue for the base station's
report 202, which names the value asked for."""

import json

import pytest

from config_station import shared, command, error, quiet, station  # noqa: F401 (fixtures)

# Report 202 fields: 2 auto power-off level, 3 heartbeat, 4 login menu,
# 6 attendance times, 8 attendance power.
REPORT_202 = "f0,f1,apo,hb,lm,f5,at,f7,ap"

# (read, write, get request, set request, event, value in REPORT_202, read funId, write funId)
PARAMETERS = [
    ("readKeypadAutoPowerOffLevel", "writeKeypadAutoPowerOffLevel", "GetKeyboardAutoPowerOffLevel",
     "SetKeyboardAutoPowerOffLevel", "keypadAutoPowerOffLevel", "apo", "F0116", "F0116"),
    ("readKeyboardHeartBeat", "writeKeyboardHeartBeat", "GetKeyboardHeartbeat",
     "SetKeyboardHeartbeat", "keyboardHeartBeat", "hb", "F0034", "F0035"),
    ("readKeyboardLoginMenu", "writeKeyboardLoginMenu", "GetKeyboardLoginMenu",
     "SetKeyboardLoginMenu", "baseStationKeyboardLoginMenu", "lm", "F0028", "F0029"),
    ("readKeyboardAttendanceTimes", "writeKeyboardAttendanceTimes", "GetKeyboardAttendanceTimes",
     "SetKeyboardAttendanceTimes", "keyboardAttendanceTimes", "at", "F0061", "F0062"),
    ("readKeyboardAttendancePower", "writeKeyboardAttendancePower", "GetKeyboardAttendancePower",
     "SetKeyboardAttendancePower", "keyboardAttendancePower", "ap", "F0063", "F0064"),
]
READS = [(p[0], p[2], p[6]) for p in PARAMETERS]
WRITES = [(p[1], p[3], p[7]) for p in PARAMETERS]


@pytest.mark.parametrize("fun,request_", [(r[0], r[1]) for r in READS])
def test_read_makes_exactly_its_request_and_no_event(station, fun, request_):
    bridge, peer = station
    assert bridge.run_command(peer, command(fun, base_id=513)) == ([(request_, [1])], [])


@pytest.mark.parametrize("fun,request_", [(w[0], w[1]) for w in WRITES])
def test_write_sends_the_value_cut_to_eight_bits(station, fun, request_):
    bridge, peer = station
    assert bridge.run_command(peer, command(fun, {"value": "300"})) == ([(request_, [1, 44])], [])


VALUES = [
    ("256", 0),
    ("-1", 255),
    ("abc", 0),
    ("  +7x", 7),
    ("4294967297", 255),  # saturates before the cut: never wraps to 1
    ("-4294967297", 0),
]


@pytest.mark.parametrize("value,sent", VALUES)
def test_written_value_reads_as_atoi_without_range_check(station, value, sent):
    bridge, peer = station
    calls, texts = bridge.run_command(peer, command("writeKeyboardLoginMenu", {"value": value}))
    assert (calls, texts) == ([("SetKeyboardLoginMenu", [1, sent])], [])


def test_base_id_beyond_64_bits_saturates_before_its_cut(station):
    bridge, peer = station
    assert bridge.run_command(peer, command("readKeyboardHeartBeat", base_id=1e300)) == (
        [("GetKeyboardHeartbeat", [255])], [])


INVALID = [
    (command("writeKeyboardAttendancePower", tag="e"), "F0064"),
    (command("writeKeyboardHeartBeat", {"value": 5}, tag="e"), "F0035"),
    (command("writeKeyboardHeartBeat", {"value": None}, tag="e"), "F0035"),
    (command("writeKeyboardAttendanceTimes", {"other": "5"}, tag="e"), "F0062"),
    (command("writeKeypadAutoPowerOffLevel", "5", tag="e"), "F0116"),
    (command("writeKeypadAutoPowerOffLevel", ["5"], tag="e"), "F0116"),
    (command("readKeyboardHeartBeat", base_id="1", tag="e"), "F0034"),
    (command("readKeyboardLoginMenu", base_id=[1], tag="e"), "F0028"),
    (command("readKeypadAutoPowerOffLevel", base_id=True, tag="e"), "F0116"),
]


@pytest.mark.parametrize("cmd,fun_id", INVALID, ids=[f"{c['fun']}-{i}" for i, (c, _) in enumerate(INVALID)])
def test_unreadable_command_reports_20004_with_its_funid_and_sends_nothing(station, cmd, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == ([], [error(fun_id, "e")])


@pytest.mark.parametrize("fun", [r[0] for r in READS] + [w[0] for w in WRITES])
def test_command_without_readable_tag_is_left_to_the_dispatcher(station, fun):
    bridge, peer = station
    for tag in (None, 5):
        cmd = {"fun": fun, "baseId": 1, "params": {"value": "1"}}
        if tag is not None:
            cmd["packetTag"] = tag
        assert bridge.run_command(peer, cmd) == ([], [error("0", "0", code="10001")])


# ---------------------------------------------------------------- pending reads


def reports(bridge, peer, count):
    bridge.sim.inject_param(1, 202, REPORT_202, count=count)
    bridge.sim.sync()
    return [json.loads(text) for text in peer.barrier()]


def test_each_command_queues_the_kind_of_its_parameter(quiet):
    bridge, peer = quiet
    expected = []
    for read, write, _, _, event, value, _, _ in PARAMETERS:
        bridge.run_command(peer, command(read, tag=read))
        bridge.run_command(peer, command(write, {"value": "1"}, tag=write))
        # a later command of the family replaces the tag both answers echo
        expected += [(event, value, write)] * 2
    answers = reports(bridge, peer, len(expected) + 1)
    assert [(a["fun"], a["infos"]["value"], a["packetTag"]) for a in answers] == expected


@pytest.mark.parametrize("fun,request_", [("readKeypadAutoPowerOffLevel", "GetKeyboardAutoPowerOffLevel"),
                                          ("writeKeypadAutoPowerOffLevel", "SetKeyboardAutoPowerOffLevel")])
def test_count_result_queues_the_kind_that_many_times(quiet, fun, request_):
    bridge, peer = quiet
    bridge.sim.set_result(request_, 3)
    bridge.run_command(peer, command(fun, {"value": "1"}, tag="n3"))
    bridge.sim.set_result(request_, -1)
    assert bridge.run_command(peer, command(fun, {"value": "1"}, tag="neg")) == (
        [(request_, [1] if fun.startswith("read") else [1, 1])], [])
    answers = reports(bridge, peer, 4)
    assert [(a["fun"], a["packetTag"]) for a in answers] == [("keypadAutoPowerOffLevel", "neg")] * 3


def test_refused_request_queues_nothing_and_sends_nothing(quiet):
    bridge, peer = quiet
    bridge.sim.set_result("GetKeyboardHeartbeat", False)
    bridge.sim.set_result("SetKeyboardAttendancePower", False)
    bridge.sim.set_result("GetKeyboardAutoPowerOffLevel", 0)
    assert bridge.run_command(peer, command("readKeyboardHeartBeat")) == (
        [("GetKeyboardHeartbeat", [1])], [])
    assert bridge.run_command(peer, command("writeKeyboardAttendancePower", {"value": "2"})) == (
        [("SetKeyboardAttendancePower", [1, 2])], [])
    assert bridge.run_command(peer, command("readKeypadAutoPowerOffLevel")) == (
        [("GetKeyboardAutoPowerOffLevel", [1])], [])
    assert reports(bridge, peer, 1) == []


def test_failed_write_queues_nothing_but_replaces_the_slot(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readKeyboardLoginMenu", tag="first"))
    assert bridge.run_command(peer, command("writeKeyboardLoginMenu", {}, tag="second")) == (
        [], [error("F0029", "second")])
    answers = reports(bridge, peer, 2)
    assert [(a["fun"], a["packetTag"]) for a in answers] == [("baseStationKeyboardLoginMenu", "second")]
