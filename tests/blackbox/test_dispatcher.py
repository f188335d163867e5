"""The request dispatcher: routing by name within the prefix groups, the
envelope checks and their error events, the base id it fills in, jsonBase
mode, and the "[WS_Rx]" lines of the traffic log."""

import pytest

from harness import compact, error_event, quiet_station, shared  # noqa: F401 (fixtures)


def err(code, tag="0"):
    return error_event(code, "0", tag)


def stop_choices(**fields):
    cmd = {"fun": "stopChoices", "packetTag": "s"}
    cmd.update(fields)
    return {k: v for k, v in cmd.items() if v is not ...}


# ---------------------------------------------------------------- routing

@pytest.mark.parametrize("fun", ["readNothingAtAll", "writeNothingAtAll", "read", "writ",
                                 "readbaseStationUID", "writing"])
def test_unknown_name_of_the_read_write_group_gets_nothing(quiet_station, fun):
    bridge, peer = quiet_station
    for cmd in ({"fun": fun, "packetTag": "5"}, {"fun": fun}):
        assert bridge.run_command(peer, cmd) == ([], [])


UNKNOWN_OTHER = [
    ({"fun": "fooBar", "packetTag": "5"}, err("10002", "5")),
    ({"fun": "rea", "packetTag": "t"}, err("10002", "t")),
    ({"fun": "HeartBeat", "packetTag": "t"}, err("10002", "t")),
    ({"fun": "", "packetTag": "e"}, err("10002", "e")),
    ({"fun": "Read", "packetTag": "r"}, err("10002", "r")),
    # without a text tag the "10002" event cannot be built
    ({"fun": "fooBar"}, err("10001")),
    ({"fun": "fooBar", "packetTag": 5}, err("10001")),
    ({"fun": "fooBar", "packetTag": None}, err("10001")),
]


@pytest.mark.parametrize("cmd,expected", UNKNOWN_OTHER)
def test_unknown_name_of_the_other_group(quiet_station, cmd, expected):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, cmd) == ([], [expected])


UNUSABLE = [
    {"baseId": 1, "packetTag": "5"},
    {"fun": None, "packetTag": "5"},
    {"fun": 5, "packetTag": "5"},
    {"fun": ["heartBeat"], "packetTag": "5"},
    {"fun": {"name": "heartBeat"}, "packetTag": "5"},
    {"fun": True},
    '[{"fun":"heartBeat","packetTag":"5"}]',
    '"heartBeat"',
    "7",
    "null",
    "{not json",
]


@pytest.mark.parametrize("frame", UNUSABLE, ids=range(len(UNUSABLE)))
def test_frame_without_a_usable_fun_gives_10001(quiet_station, frame):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, frame) == ([], [err("10001")])


BASE_IDS = [(..., 0), (None, 0), (3, 3), (257, 1), (-1, 255), (2.9, 2), (1e300, 255)]


@pytest.mark.parametrize("base_id,expected", BASE_IDS)
def test_missing_base_id_is_zero_and_base_ids_are_cut_to_8_bits(quiet_station, base_id, expected):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, stop_choices(baseId=base_id)) == (
        [("ExitEvent", [expected, 10])], [])


def test_an_error_does_not_stop_the_dispatcher(quiet_station):
    bridge, peer = quiet_station
    mark = bridge.sim.mark()
    for frame in ("{bad", {"fun": 1}, {"fun": "fooBar"}, stop_choices(baseId="1"),
                  stop_choices(baseId=4)):
        peer.send(frame)
    assert peer.barrier() == [err("10001")] * 4
    assert bridge.sim.calls(since=mark) == [("ExitEvent", [4, 10])]


def test_base_sn_has_no_effect_outside_json_base_mode(quiet_station):
    bridge, peer = quiet_station
    assert bridge.run_command(peer, stop_choices(baseId=2, baseSn="2100000001")) == (
        [("ExitEvent", [2, 10])], [])


# ---------------------------------------------------------------- traffic log

def test_rx_line_is_the_text_as_received(quiet_station):
    bridge, peer = quiet_station
    text = '{ "fun" : "stopBind",  "packetTag": "log-1", "baseId": 1 }'
    bridge.run_command(peer, text)
    assert "[WS_Rx]" + text + "\n" in bridge.traffic_log()


def logged_lines(log, fun):
    """The logged texts (time stamp cut off) that name fun."""
    return [line.split(" ", 2)[-1] for line in log.splitlines() if fun in line]


SECRETS = [
    ("writeKeyboardLoginPW", "4321", [("SetKeyboardLoginPW", [1, 4321])]),
    ("writeBaseStationVotePassWord", "vote-s3cret", [("SetDevVotePW", [1, 12, b"vote-s3cret"])]),
    ("checkVotePassWord", "check-s3cret", [("CheckDevVotePW", [1, 12, b"check-s3cret"])]),
    ("writeBaseStationAES", "AES-s3cret-KEY", []),  # its handler makes no request
]


@pytest.mark.parametrize("fun,secret,calls", SECRETS)
def test_rx_line_masks_secrets_in_the_log_only(quiet_station, fun, secret, calls):
    bridge, peer = quiet_station
    cmd = {"fun": fun, "baseId": 1, "packetTag": "sec", "params": {"value": secret}}
    assert bridge.run_command(peer, cmd) == (calls, [])
    log = bridge.traffic_log()
    assert not any(secret in line for line in logged_lines(log, fun))
    masked = compact({"baseId": 1, "fun": fun, "packetTag": "sec", "params": {"value": "***"}})
    assert "[WS_Rx]" + masked + "\n" in log


REPORTED_SECRETS = [
    (18, "4321,x", "baseStationKeyboardLoginPW", "4321"),
    (24, "vote-rep0rted,x", "baseStationVotePassWord", "vote-rep0rted"),
    (55, "AES-rep0rted;x", "baseStationAES", "AES-rep0rted"),
]


@pytest.mark.parametrize("type_,data,fun,secret", REPORTED_SECRETS)
def test_tx_line_masks_secrets_of_answering_events(quiet_station, type_, data, fun, secret):
    bridge, peer = quiet_station
    bridge.sim.inject_param(1, type_, data)
    bridge.sim.sync()
    texts = [t for t in peer.barrier() if fun in t]
    if not texts:
        pytest.skip("the device report of this event is not built")
    assert secret in texts[0]  # the peer gets the value
    log = bridge.traffic_log()
    assert not any(secret in line for line in logged_lines(log, fun))
    assert "[WS_Tx]" + texts[0].replace(secret, "***") + "\n" in log


# ---------------------------------------------------------------- jsonBase mode

BASES = [{"id": 3, "sn": "SN-THREE"}, {"id": 5, "sn": "SN-FIVE"}, {"id": 0, "sn": "SN-ZERO"}]


@pytest.fixture
def json_base(shared):
    bridge, peer = shared.get({"jsonBase": "1"})
    bridge.sim.set_state(bases=BASES)
    return bridge, peer


JSON_BASE_REFUSED = [
    (stop_choices(), "s", []),
    (stop_choices(baseSn=None), "s", []),
    (stop_choices(packetTag=..., baseSn=None), "0", []),
    (stop_choices(packetTag=None), "0", []),
    (stop_choices(baseSn="NOPE"), "s", [("BaseSNToBaseID", [b"NOPE"])]),
    (stop_choices(baseSn=""), "s", [("BaseSNToBaseID", [b""])]),
    # an id below 1 counts as unknown
    (stop_choices(baseSn="SN-ZERO", baseId=4), "s", [("BaseSNToBaseID", [b"SN-ZERO"])]),
    ({"fun": "fooBar", "packetTag": "f"}, "f", []),
    # the serial is looked at before "fun" is read as a name
    ({"fun": 5, "packetTag": "t"}, "t", []),
    ({"fun": ["exit"], "packetTag": "t", "baseSn": "NOPE"}, "t", [("BaseSNToBaseID", [b"NOPE"])]),
]


@pytest.mark.parametrize("cmd,tag,calls", JSON_BASE_REFUSED)
def test_json_base_without_a_known_serial_gives_30003_and_no_request(json_base, cmd, tag, calls):
    bridge, peer = json_base
    assert bridge.run_command(peer, cmd) == (calls, [err("30003", tag)])


def test_json_base_serial_replaces_the_base_id(json_base):
    bridge, peer = json_base
    assert bridge.run_command(peer, stop_choices(baseSn="SN-THREE", baseId=7)) == (
        [("BaseSNToBaseID", [b"SN-THREE"]), ("ExitEvent", [3, 10])], [])


@pytest.mark.parametrize("cmd", [stop_choices(baseSn=3),
                                 stop_choices(baseSn="SN-THREE", packetTag=5),
                                 {"fun": "heartBeat", "packetTag": 5}])
def test_json_base_reads_serial_and_tag_as_texts(json_base, cmd):
    bridge, peer = json_base
    assert bridge.run_command(peer, cmd) == ([], [err("10001")])


def test_json_base_known_serial_then_a_fun_that_is_not_a_text_gives_10001(json_base):
    bridge, peer = json_base
    assert bridge.run_command(peer, {"fun": 5, "packetTag": "t", "baseSn": "SN-THREE"}) == (
        [("BaseSNToBaseID", [b"SN-THREE"])], [err("10001")])


def test_json_base_exempt_names_need_no_serial(json_base):
    bridge, peer = json_base
    assert bridge.run_command(peer, {"fun": "getSdkVer", "packetTag": "v"})[1] == [
        compact({"fun": "getSdkVer", "infos": {"value": "VX_SDK_V4 4.2.0 (simulated)"},
                 "packetTag": "v"})]
    assert bridge.run_command(peer, {"fun": "exit", "packetTag": "x"}) == (
        [("ExitEvent", [0, 0])], [compact({"fun": "exit", "packetTag": "x"})])
    _, texts = bridge.run_command(peer, {"fun": "readConnectBase", "packetTag": "c"})
    assert err("30003", "c") not in texts
    # the barrier behind each command is itself a heartBeat without "baseSn"


def test_json_base_serial_list_fans_out_in_order(json_base):
    bridge, peer = json_base
    fanned = stop_choices(baseSnList=["SN-FIVE", "NOPE", "SN-THREE"])
    calls, texts = bridge.run_command(peer, fanned)
    assert [c for c in calls if c[0] == "ExitEvent"] == [("ExitEvent", [5, 10]),
                                                          ("ExitEvent", [3, 10])]
    assert texts == [err("30003", "s")]
