"""White-list and keypad lock commands: the white-list text they build, the
requests they make, what each does with nothing to send, and their errors."""

import pytest

from config_station import shared, command, error, station  # noqa: F401 (fixtures)


def keypads(*serials):
    return [{"keySn": sn} for sn in serials]


VALID = [
    (command("readWhiteList"), [("GetWhiteList", [1])]),
    (command("clearWhiteList", {"ignored": 1}), [("CleWhiteList", [1])]),
    (command("writeWhiteList", keySnList=keypads("0", "5", "0007")), [("SetWhiteList", [1, b"5,7"])]),
    (command("writeWhiteList", keySnList=keypads("12", "12", "18446744073709551615")),
     [("SetWhiteList", [1, b"12,12,18446744073709551615"])]),
    # nothing left to write clears the list
    (command("writeWhiteList", keySnList=[]), [("CleWhiteList", [1])]),
    (command("writeWhiteList", keySnList={}), [("CleWhiteList", [1])]),
    (command("writeWhiteList", keySnList=None), [("CleWhiteList", [1])]),
    (command("writeWhiteList"), [("CleWhiteList", [1])]),
    (command("writeWhiteList", keySnList=keypads("0", "000")), [("CleWhiteList", [1])]),
    (command("addWhiteList", keySnList=keypads("5", "0", "6")), [("AddWhiteList", [1, b"5,6"])]),
    (command("delWhiteList", keySnList=keypads("0012")), [("DelWhiteList", [1, b"12"])]),
    # the lock commands check their keypads and send nothing
    (command("lockKeypad", keySnList=keypads("1000000001", "1000000002")), []),
    (command("unlockKeypad", keySnList=keypads("1000000001")), []),
    (command("lockKeypad", keySnList=keypads(*[str(1000000000 + i) for i in range(300)])), []),
    (command("lockKeypad"), []),
    (command("unlockKeypad", keySnList=None), []),
]


@pytest.mark.parametrize("cmd,calls", VALID, ids=[f"{c['fun']}-{i}" for i, (c, _) in enumerate(VALID)])
def test_valid_command_makes_exactly_its_request_and_no_event(station, cmd, calls):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == (calls, [])


INVALID = [
    # add and delete with nothing to send
    (command("addWhiteList", tag="e"), "F0109"),
    (command("addWhiteList", keySnList=[], tag="e"), "F0109"),
    (command("addWhiteList", keySnList=keypads("0"), tag="e"), "F0109"),
    (command("delWhiteList", keySnList={}, tag="e"), "F0108"),
    (command("delWhiteList", keySnList=keypads("0", "00"), tag="e"), "F0108"),
    # serial texts that name no keypad
    (command("delWhiteList", keySnList=keypads("12ab"), tag="e"), "F0108"),
    (command("delWhiteList", keySnList=keypads("ab"), tag="e"), "F0108"),
    (command("addWhiteList", keySnList=keypads("5", " 6"), tag="e"), "F0109"),
    (command("addWhiteList", keySnList=keypads("18446744073709551616"), tag="e"), "F0109"),
    (command("writeWhiteList", keySnList=keypads("5", "x"), tag="e"), "F0091"),
    (command("writeWhiteList", keySnList=keypads("-1"), tag="e"), "F0091"),
    (command("lockKeypad", keySnList=keypads("1000000001", "abc"), tag="e"), "F0056"),
    (command("unlockKeypad", keySnList=keypads("0"), tag="e"), "F0057"),
    # wrong JSON types
    (command("writeWhiteList", keySnList=[{"keySn": 5}], tag="e"), "F0091"),
    (command("writeWhiteList", keySnList=[{}], tag="e"), "F0091"),
    (command("writeWhiteList", keySnList={"keySn": "5"}, tag="e"), "F0091"),
    (command("writeWhiteList", keySnList="5", tag="e"), "F0091"),
    (command("addWhiteList", keySnList=["5"], tag="e"), "F0109"),
    (command("lockKeypad", keySnList=[{"keySn": 5}], tag="e"), "F0056"),
    (command("unlockKeypad", keySnList=5, tag="e"), "F0057"),
    (command("readWhiteList", base_id="1", tag="e"), "F0092"),
    (command("clearWhiteList", base_id=None, tag="e", baseId=[1]), "F0055"),
    (command("lockKeypad", base_id="1", tag="e"), "F0056"),
]


@pytest.mark.parametrize("cmd,fun_id", INVALID, ids=[f"{c['fun']}-{i}" for i, (c, _) in enumerate(INVALID)])
def test_invalid_command_reports_20004_and_sends_nothing(station, cmd, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == ([], [error(fun_id, "e")])


@pytest.mark.parametrize("fun", ["readWhiteList", "clearWhiteList", "addWhiteList", "delWhiteList",
                                 "lockKeypad", "unlockKeypad"])
def test_command_without_readable_tag_is_left_to_the_dispatcher(station, fun):
    bridge, peer = station
    for tag in (None, 5):
        cmd = {"fun": fun, "baseId": 1, "keySnList": keypads("5")}
        if tag is not None:
            cmd["packetTag"] = tag
        assert bridge.run_command(peer, cmd) == ([], [error("0", "0", code="10001")])


def test_write_without_readable_tag_reports_the_tag_its_slot_held(station):
    bridge, peer = station
    bridge.run_command(peer, command("readWhiteList", tag="before"))
    for tag in (None, 5):
        cmd = {"fun": "writeWhiteList", "baseId": 1, "keySnList": keypads("5")}
        if tag is not None:
            cmd["packetTag"] = tag
        assert bridge.run_command(peer, cmd) == ([], [error("F0091", "before")])
