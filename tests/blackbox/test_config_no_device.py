"""Commands that the SDK has no request for (encryption, clock, network
settings, keypad serial replacement): accepted or refused by their JSON types,
never sent, never answered by the bridge itself."""

import pytest

from config_station import (shared, case_ids, check_refused, check_untagged, command, error,  # noqa: F401
                            quiet, reports, station)

VALID = [
    command("readBaseStationAES"),
    command("writeBaseStationAES"),
    command("writeBaseStationAES", {}),
    command("writeBaseStationAES", {"value": None}),
    command("writeBaseStationAES", {"value": "00112233445566778899aabbccddeeff"}),
    command("copyBaseStationAES"),
    command("copyBaseStationAES", {"destBaseID": "2", "sourceBaseID": "1"}),
    command("copyBaseStationAES", {"sourceBaseID": "1"}),
    command("readBaseStationClock"),
    command("writeBaseStationClock", {"HOUR": "12", "MIN": "30", "SEC": "0"}),
    command("readBaseStationTcpIp"),
    command("writeBaseStationTcpIp", {"ip": "10.0.0.2", "mask": "255.0.0.0", "gateway": "10.0.0.1",
                                      "mac": "00:11:22:33:44:55"}),
    command("writeKeyFSN"),
    command("writeKeyFSN", {}, base_id="not read"),
    command("writeKeyFSN", {"keySnList": []}),
    command("writeKeyFSN", {"keySnList": {}}),
    command("writeKeyFSN", {"keySnList": None}),
    command("writeKeyFSN", {"keySnList": [{"keySnOld": "1", "keySnNew": "2"},
                                          {"keySnOld": "0", "keySnNew": "x"}]}),
]


@pytest.mark.parametrize("cmd", VALID, ids=case_ids(VALID))
def test_valid_command_sends_nothing_and_answers_nothing(station, cmd):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == ([], [])


ERRORS = [
    (command("readBaseStationAES", base_id="1"), "F0105"),
    (command("writeBaseStationAES", {"value": 5}), "F0105"),
    (command("writeBaseStationAES", ["value"]), "F0105"),
    (command("writeBaseStationAES", base_id="1"), "F0105"),
    (command("copyBaseStationAES", base_id="1"), "F0106"),
    (command("copyBaseStationAES", {"destBaseID": 2}), "F0106"),
    (command("copyBaseStationAES", {"destBaseID": "2", "sourceBaseID": 1}), "F0106"),
    (command("readBaseStationClock", base_id="1"), "24"),
    (command("writeBaseStationClock", {"HOUR": "12", "MIN": "30"}), "24"),
    (command("writeBaseStationClock", {"HOUR": "12", "MIN": "30", "SEC": 0}), "24"),
    (command("writeBaseStationClock"), "24"),
    (command("readBaseStationTcpIp", base_id=None, baseId=[1]), "F0099"),
    (command("writeBaseStationTcpIp", {"ip": "1", "mask": "1", "gateway": "1"}), "F0099"),
    (command("writeKeyFSN", {"keySnList": [{"keySnOld": "1"}]}), "1B1"),
    (command("writeKeyFSN", {"keySnList": [{"keySnOld": "1", "keySnNew": 2}]}), "1B1"),
    (command("writeKeyFSN", {"keySnList": ["1"]}), "1B1"),
    (command("writeKeyFSN", {"keySnList": {"keySnOld": "1", "keySnNew": "2"}}), "1B1"),
    (command("writeKeyFSN", {"keySnList": "1"}), "1B1"),
    (command("writeKeyFSN", [{"keySnList": []}]), "1B1"),
]


@pytest.mark.parametrize("cmd,fun_id", ERRORS, ids=case_ids(ERRORS))
def test_invalid_command_reports_20004_with_its_funid_and_tag(station, cmd, fun_id):
    check_refused(station, cmd, fun_id)


def test_command_without_packet_tag_is_left_to_the_dispatcher(station):
    check_untagged(station, command("writeBaseStationClock", {"HOUR": "1", "MIN": "2", "SEC": "3"}))


def test_a_later_report_echoes_the_last_accepted_tag(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("writeBaseStationClock", {"HOUR": "1", "MIN": "2", "SEC": "3"},
                                     tag="clock"))
    assert reports(bridge, peer, 36, "1,2,3") == [("baseStationClock", "clock")]


def test_bad_base_id_of_the_aes_writes_leaves_the_slot(quiet):
    bridge, peer = quiet
    bridge.run_command(peer, command("readBaseStationAES", tag="aes"))
    for fun, fun_id in [("writeBaseStationAES", "F0105"), ("copyBaseStationAES", "F0106")]:
        assert bridge.run_command(peer, command(fun, base_id="1", tag="late")) == (
            [], [error(fun_id, "late")])
    assert reports(bridge, peer, 55, "KEY") == [("baseStationAES", "aes")]


def test_aes_key_never_reaches_the_traffic_log(station):
    bridge, peer = station
    key = "5ec7e7a3c0ffee00112233445566aabb"
    bridge.run_command(peer, command("writeBaseStationAES", {"value": key}, tag="aes-key"))
    log = bridge.traffic_log()
    assert "aes-key" in log and key not in log
