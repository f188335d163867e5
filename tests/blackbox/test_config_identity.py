"""Base-station identity and radio commands: the SDK requests they make, their
checks and errors, the keypad on-line scan, and the pending reads that pair the
base station's later reports with them."""

import time

import pytest

from config_station import (shared, case_ids, check_refused, check_untagged, command, error,  # noqa: F401
                            quiet, reports, station)

REPORT_201 = "1;23;5;0;2100000001;1;V4.2.0"
REPORT_203 = "VX-B200;H1;S2;2100000001"

VALID = [
    (command("readBaseStationID", base_id=2), [("GetDevBaseId", [2])]),
    (command("writeBaseStationID", {"value": "300", "pathAdd": "70000"}),
     [("SetDevBaseId", [70000, 44])]),
    (command("readBaseStationChannel"), [("GetDevCHAN", [1])]),
    (command("readBaseStationRFPower"), [("GetDevRFPWR", [1])]),
    (command("writeBaseStationRFPower", {"value": "300"}), [("SetDevRFPWR", [1, 44])]),
    (command("readBaseStationModel"), [("GetDevBaseModel", [1])]),
    (command("readBaseStationHVersion"), [("GetDevBaseVer", [1])]),
    (command("readBaseStationSVersion"), [("GetDevBaseVer", [1])]),
    (command("readBaseStationSN"), [("GetDevBaseSn", [1])]),
    (command("readBaseStationCapacity"), [("GetDevKPNUMS", [1])]),
    (command("writeBaseStationCapacity", {"keypadNumber": "65537", "lock": "1"}),
     [("SetDevKPNUMS", [1, 1, 1])]),
    (command("readConnectBase", base_id=7), [("GetDevBaseId", [0])]),
    (command("readConnectBase", base_id=None, tag=None), [("GetDevBaseId", [0])]),
    # a base id beyond 64 bits saturates before its cut
    (command("readBaseStationChannel", base_id=1e300), [("GetDevCHAN", [255])]),
    (command("readBaseStationChannel", base_id=2.9), [("GetDevCHAN", [2])]),
    # a decimal text beyond int saturates: 4294967297 must not wrap to 1
    (command("writeBaseStationRFPower", {"value": "4294967297"}), [("SetDevRFPWR", [1, 255])]),
    (command("writeBaseStationID", {"value": "7", "pathAdd": "-5x"}), [("SetDevBaseId", [-5, 7])]),
]


def without_none(cmd):
    return {k: v for k, v in cmd.items() if v is not None}


@pytest.mark.parametrize("cmd,calls", VALID, ids=case_ids(VALID))
def test_valid_command_makes_exactly_its_request_and_no_event(station, cmd, calls):
    bridge, peer = station
    assert bridge.run_command(peer, without_none(cmd)) == (calls, [])


CHANNELS = [
    ({"value": "6"}, 1, "06000000"),
    ({"values": ["3", "5", "7", "9", "11"]}, 4, "03050709"),
    ({"values": ["7", "0"]}, 2, "07000000"),
    ({"value": "6", "values": ["0"]}, 1, "06000000"),
    ({"value": "0", "values": ["9", "10"]}, 2, "090a0000"),
    ({"value": "6", "values": ["258"]}, 1, "02000000"),
    # With both given, the full integers choose: 256 is not 0, though its low byte is.
    ({"value": "6", "values": ["256", "5"]}, 2, "00050000"),
    ({"value": "256", "values": ["0"]}, 1, "00000000"),
    ({"value": "6", "values": []}, 1, "06000000"),  # no first element: as channel 0
    ({"value": "6", "values": None}, 1, "06000000"),
]


@pytest.mark.parametrize("params,count,channels", CHANNELS)
def test_channel_table(station, params, count, channels):
    bridge, peer = station
    calls, texts = bridge.run_command(peer, command("writeBaseStationChannel", params))
    assert (calls, texts) == ([("SetDevCHAN", [1, count, bytes.fromhex(channels)])], [])


CHANNEL_ERRORS = [
    {"value": "0", "values": ["0"]},
    {"value": "0", "values": []},
    {"value": "256"},
    {"values": []},
    {"values": ["0", "5"]},
    {},
    {"value": None, "values": None},
    {"values": "3"},
    {"values": [3]},
    {"value": 6},
    None,
]


@pytest.mark.parametrize("params", CHANNEL_ERRORS)
def test_channel_errors_send_nothing(station, params):
    bridge, peer = station
    cmd = command("writeBaseStationChannel", params, tag="ch")
    assert bridge.run_command(peer, cmd) == ([], [error("F0003", "ch")])


ERRORS = [
    (command("writeBaseStationID", {"value": "1"}), "F0005"),
    (command("writeBaseStationID", {"pathAdd": "1"}), "F0005"),
    (command("writeBaseStationID", {"value": 1, "pathAdd": "1"}), "F0005"),
    (command("writeBaseStationID", ["1"]), "F0005"),
    (command("writeBaseStationRFPower", {}), "F0023"),
    (command("writeBaseStationCapacity", {"keypadNumber": "1"}), "F0019"),
    (command("writeBaseStationCapacity", {"lock": "1"}), "F0019"),
    (command("readBaseStationID", base_id="1"), "F0004"),
    (command("readBaseStationChannel", base_id="1"), "F0004"),
    (command("readBaseStationRFPower", base_id=True), "F0004"),
    (command("readBaseStationModel", base_id="1"), "F0014"),
    (command("readBaseStationSN", base_id=[1]), "F0014"),
    (command("readBaseStationCapacity", base_id="1"), "F0018"),
    (command("writeBaseStationCapacity", {"keypadNumber": "1", "lock": "1"}, base_id="1"), "F0019"),
    (command("getKeypadOnLine", {"times": "5"}), "F0076"),
    (command("getKeypadOnLine", {}), "F0076"),
    (command("getKeypadOnLine"), "F0076"),
]


@pytest.mark.parametrize("cmd,fun_id", ERRORS, ids=case_ids(ERRORS))
def test_invalid_command_reports_20004_with_its_funid_and_tag(station, cmd, fun_id):
    check_refused(station, cmd, fun_id)


@pytest.mark.parametrize("fun", ["readBaseStationChannel", "writeBaseStationRFPower", "getKeypadOnLine"])
def test_command_without_packet_tag_is_left_to_the_dispatcher(station, fun):
    check_untagged(station, command(fun, {"value": "1", "times": 0}))


def test_read_connect_base_takes_its_error_tag_from_its_slot(station):
    bridge, peer = station
    bridge.run_command(peer, command("readConnectBase", tag="rc-before"))
    calls, texts = bridge.run_command(peer, {"fun": "readConnectBase", "packetTag": 5})
    assert (calls, texts) == ([], [error("F0001", "rc-before")])


def timed(bridge, peer, params):
    start = time.monotonic()
    result = bridge.run_command(peer, {"fun": "getKeypadOnLine", "packetTag": "scan",
                                       "baseId": "not read", "params": params}, timeout=30)
    return result, time.monotonic() - start


SCAN_CALLS = [("ScanKeyboard_Event", [0, 0]), ("ExitEvent", [0, 601]), ("GetKeyList", [0])]


@pytest.mark.parametrize("times,seconds", [(0, 1), (257, 1), (2.9, 2), (200, 10)])
def test_keypad_scan_waits_its_clamped_time_then_ends_the_scan(station, times, seconds):
    bridge, peer = station
    result, elapsed = timed(bridge, peer, {"times": times})
    assert result == (SCAN_CALLS, [])
    assert seconds <= elapsed < seconds + 2.5


def test_commands_behind_the_scan_wait_for_it(station):
    bridge, peer = station
    mark = bridge.sim.mark()
    peer.send({"fun": "getKeypadOnLine", "packetTag": "scan", "params": {"times": 1}})
    peer.send(command("readBaseStationSN"))
    assert peer.barrier() == []
    assert [fn for fn, _ in bridge.sim.calls(since=mark)] == [
        "ScanKeyboard_Event", "ExitEvent", "GetKeyList", "GetDevBaseSn"]


# ---------------------------------------------------------------- pending reads


def test_id_read_of_base_zero_is_answered_as_connect_base(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readConnectBase", tag="rc"))
    bridge.run_command(peer, command("readBaseStationID", base_id=0, tag="id0"))
    bridge.run_command(peer, command("readBaseStationID", base_id=2, tag="id2"))
    # the read of base 0 is for any station, that of base 2 for station 2 only
    assert reports(bridge, peer, 201, REPORT_201, count=2) == [
        ("connectBase", "rc"), ("connectBase", "rc")]
    assert reports(bridge, peer, 201, REPORT_201, base_id=2) == [("baseStationID", "id2")]


def test_read_connect_base_drops_earlier_pending_reads(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readBaseStationChannel", tag="ch"))
    bridge.run_command(peer, command("writeBaseStationRFPower", {"value": "5"}, tag="pw"))
    bridge.run_command(peer, {"fun": "readConnectBase"})  # no tag: the slot stays "0"
    assert reports(bridge, peer, 201, REPORT_201) == [("connectBase", "0")]


def test_each_radio_command_queues_its_kind(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("writeBaseStationChannel", {"value": "6"}, tag="ch"))
    bridge.run_command(peer, command("readBaseStationRFPower", tag="pw"))
    bridge.run_command(peer, command("writeBaseStationID", {"value": "2", "pathAdd": "0"}, tag="id"))
    assert reports(bridge, peer, 201, REPORT_201, count=3) == [
        ("baseStationChannel", "ch"), ("baseStationRFPower", "pw"), ("baseStationID", "id")]


def test_refused_request_queues_nothing(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readConnectBase", tag="rc"))
    bridge.sim.set_result("GetDevCHAN", False)
    assert bridge.run_command(peer, command("readBaseStationChannel", tag="ch")) == (
        [("GetDevCHAN", [1])], [])
    assert reports(bridge, peer, 201, REPORT_201) == [("connectBase", "rc")]


def test_version_reads_share_a_request_and_differ_by_kind(quiet):
    bridge, peer = quiet
    for fun, tag in [("readBaseStationHVersion", "h"), ("readBaseStationSVersion", "s"),
                     ("readBaseStationSN", "sn"), ("readBaseStationModel", "m")]:
        bridge.run_command(peer, command(fun, tag=tag))
    assert reports(bridge, peer, 203, REPORT_203, count=4) == [
        ("baseStationHVersion", "h"), ("baseStationSVersion", "s"), ("baseStationSN", "sn"),
        ("baseStationModel", "m")]


def test_failed_command_still_replaces_its_slot(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readConnectBase", tag="rc"))
    bridge.run_command(peer, command("readBaseStationChannel", tag="first"))
    assert bridge.run_command(peer, command("writeBaseStationChannel", {}, tag="second")) == (
        [], [error("F0003", "second")])
    assert reports(bridge, peer, 201, REPORT_201) == [("baseStationChannel", "second")]
