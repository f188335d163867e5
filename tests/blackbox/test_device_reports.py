"""Device reports through the real process: a command, the report the
simulated base station answers it with, and the event that carries the
command's tag; pairing of block reports by station and order, the reads
dropped unanswered, the on-line keypad list, firmware progress, answer-mode
acknowledgements, the strict UTF-8 rule."""

import pytest

from harness import compact, error_event

BASE_SN = "2100000001"
KEYPADS = ["1000000001", "1000000002", "1000000003"]


def event(fun, infos, tag, base=1, **root):
    obj = {"baseId": base, "fun": fun, "infos": infos, "packetTag": tag}
    obj.update(root)
    return compact(obj)


def cmd(fun, params=None, tag=None, base=1, **extra):
    obj = {"fun": fun, "packetTag": tag or f"tag-{fun}", "baseId": base}
    if params is not None:
        obj["params"] = params
    obj.update(extra)
    return obj


@pytest.fixture
def station(bridge):
    """A bridge whose simulated base station answers, its peer past the greetings."""
    peer = bridge.connect()
    bridge.answered(peer)
    return bridge, peer


@pytest.fixture
def quiet(station):
    """As station, but the base station sends only the reports a test injects."""
    bridge, peer = station
    bridge.sim.answering(False)
    return station


def inject(bridge, peer, base_id, type_, data, lane=0):
    bridge.sim.inject_param(base_id, type_, data, lane=lane)
    return bridge.answered(peer)


# ------------------------------------------------------------------ reads answered


def v(value):
    return {"value": value}


READS = [
    # inline reads
    (cmd("readBaseStationQuickMatchPower"), [("baseStationQuickMatchPower", v("1"))]),
    (cmd("readBaseStationMatchCode"), [("baseStationMatchCode", v("A1B2C3D4"))]),
    (cmd("readKeypadFeedbackMode"), [("keypadFeedbackMode", {"mode": "0", "value": "1"})]),
    (cmd("readKeypadHandUpMode"), [("keypadHandUpMode", v("0"))]),
    (cmd("readKeyboardLoginPW"), [("baseStationKeyboardLoginPW", v("0"))]),
    (cmd("readBaseStationNameHidden"), [("baseStationNameHidden", v("0"))]),
    (cmd("readBaseStationLanguage"), [("baseStationLanguage", v("0"))]),
    (cmd("readBaseStationCRC"), [("baseStationCRC", v("1"))]),
    (cmd("readBaseStationUserTxt", {"id": "2"}), [("baseStationUserTxt", {"id": "2", "value": ""})]),
    (cmd("readBaseStationVotePassWord"), [("baseStationVotePassWord", v(""))]),
    (cmd("readBaseStationUID"), [("baseStationUID", v("UID" + BASE_SN))]),
    (cmd("readBaseStationKeypadList"), [("baseStationKeypadList", [{"keySn": k} for k in KEYPADS])]),
    (cmd("readNFCInfo"), []),
    # identity and radio
    (cmd("readBaseStationID"), [("baseStationID", {"pathAdd": "1", "value": "1"})]),
    (cmd("readBaseStationChannel"), [("baseStationChannel", {"value": "6", "values": ["6"]})]),
    (cmd("readBaseStationRFPower"), [("baseStationRFPower", v("3"))]),
    (cmd("readBaseStationModel"), [("baseStationModel", v("VX-B200"))]),
    (cmd("readBaseStationHVersion"), [("baseStationHVersion", v("H1.0"))]),
    (cmd("readBaseStationSVersion"), [("baseStationSVersion", v("V4.2.0"))]),
    (cmd("readBaseStationSN"), [("baseStationSN", v(BASE_SN))]),
    (cmd("readBaseStationCapacity"), [("baseStationCapacity", {"keypadNumber": "200", "lock": "0"})]),
    # settings
    (cmd("readBaseStationPairMode"), [("baseStationPairMode", v("1"))]),
    (cmd("readPairMode"), [("pairMode", v("4"))]),
    (cmd("readBaseStationTitle"), [("baseStationTitle", v("VX Base"))]),
    (cmd("readBasicConfigMode"), [("basicConfigMode", {"beacon": "1", "listenIn": "0"})]),
    (cmd("readBasicBicPid"), [("basicBicPid", {"bic": "1234", "pid": "5678"})]),
    (cmd("readBaseStationBaseConfig"),
     [("baseStationBaseConfig", {"bootVibraton": "1", "led": "1", "voteVibraton": "1"})]),
    # keypad parameters
    (cmd("readKeypadAutoPowerOffLevel"), [("keypadAutoPowerOffLevel", v("3"))]),
    (cmd("readKeyboardHeartBeat"), [("keyboardHeartBeat", v("10"))]),
    (cmd("readKeyboardLoginMenu"), [("baseStationKeyboardLoginMenu", v("0"))]),
    (cmd("readKeyboardAttendanceTimes"), [("keyboardAttendanceTimes", v("1"))]),
    (cmd("readKeyboardAttendancePower"), [("keyboardAttendancePower", v("1"))]),
    # no request goes to a base station: nothing answers
    (cmd("readBaseStationAES"), []),
    (cmd("readBaseStationClock"), []),
    (cmd("readBaseStationTcpIp"), []),
]


def test_every_read_gets_its_event_with_the_commands_tag(station):
    bridge, peer = station
    for command, events in READS:
        expected = [event(fun, infos, command["packetTag"]) for fun, infos in events]
        assert bridge.exchange(peer, command) == expected, command["fun"]


def test_connect_base_answers(station):
    bridge, peer = station
    connect_base = {"baseMode": "1", "baseVer": "V4.2.0", "value": "OK"}
    assert bridge.exchange(peer, cmd("readConnectBase", tag="R")) == [
        event("connectBase", connect_base, "R", baseSn=BASE_SN)]
    # an id read for base 0 is answered as "connectBase", with that command's slot
    assert bridge.exchange(peer, cmd("readBaseStationID", tag="I", base=0)) == [
        event("connectBase", connect_base, "R", baseSn=BASE_SN)]


def test_keypad_scan_ends_with_the_keypads_on_line(station):
    bridge, peer = station
    texts = bridge.exchange(peer, cmd("getKeypadOnLine", {"times": 0}, tag="K"))
    on_line = [{"baseId": "1", "hModel": "K10", "keySn": k, "ver": "V1.3", "volt": "2.9"} for k in KEYPADS]
    assert texts == [event("stopgetKeypadOnLine", {"state": "1"}, "K"),
                     event("keypadOnLine", on_line, "K", base=0)]


# ------------------------------------------------------------------ writes read back

WRITES = [
    (cmd("writeBaseStationQuickMatchPower", {"value": "4"}), cmd("readBaseStationQuickMatchPower"),
     "baseStationQuickMatchPower", v("4")),
    (cmd("writeKeyboardLoginPW", {"value": "4711"}), cmd("readKeyboardLoginPW"),
     "baseStationKeyboardLoginPW", v("4711")),
    (cmd("writeBaseStationLanguage", {"value": "2"}), cmd("readBaseStationLanguage"),
     "baseStationLanguage", v("2")),
    (cmd("writeBaseStationCRC", {"value": "0"}), cmd("readBaseStationCRC"), "baseStationCRC", v("0")),
    (cmd("writeBaseStationUserTxt", {"id": "3", "value": "Hello"}), cmd("readBaseStationUserTxt", {"id": "3"}),
     "baseStationUserTxt", {"id": "3", "value": "Hello"}),
    (cmd("writeBaseStationVotePassWord", {"value": "abcd"}), cmd("readBaseStationVotePassWord"),
     "baseStationVotePassWord", v("abcd")),
    (cmd("writeBaseStationChannel", {"values": ["3", "5", "7"]}), cmd("readBaseStationChannel"),
     "baseStationChannel", {"value": "3", "values": ["3", "5", "7"]}),
    (cmd("writeBaseStationChannel", {"value": "9"}), cmd("readBaseStationChannel"),
     "baseStationChannel", {"value": "9", "values": ["9"]}),
    (cmd("writeBaseStationRFPower", {"value": "7"}), cmd("readBaseStationRFPower"),
     "baseStationRFPower", v("7")),
    (cmd("writeBaseStationCapacity", {"keypadNumber": "300", "lock": "1"}), cmd("readBaseStationCapacity"),
     "baseStationCapacity", {"keypadNumber": "300", "lock": "1"}),
    (cmd("writeBaseStationPairMode", {"value": "2"}), cmd("readBaseStationPairMode"),
     "baseStationPairMode", v("2")),
    (cmd("writePairMode", {"value": "4"}), cmd("readPairMode"), "pairMode", v("4")),
    (cmd("writeBaseStationTitle", {"value": "中文 Title"}), cmd("readBaseStationTitle"),
     "baseStationTitle", v("中文 Title")),
    (cmd("writeBaseStationMatchCode", {"value": "12345678"}), cmd("readBaseStationMatchCode"),
     "baseStationMatchCode", v("12345678")),
    (cmd("writeKeypadFeedbackMode", {"mode": "1", "value": "20"}), cmd("readKeypadFeedbackMode"),
     "keypadFeedbackMode", {"mode": "1", "value": "20"}),
    (cmd("writeKeypadHandUpMode", {"value": "1"}), cmd("readKeypadHandUpMode"), "keypadHandUpMode", v("1")),
    (cmd("writeBasicConfigMode", {"beacon": "0", "listenIn": "1"}), cmd("readBasicConfigMode"),
     "basicConfigMode", {"beacon": "0", "listenIn": "1"}),
    (cmd("writeBasicBicPid", {"bic": "1A2B", "pid": "C"}), cmd("readBasicBicPid"),
     "basicBicPid", {"bic": "1A2B", "pid": "000C"}),
    (cmd("writeBaseStationNameHidden", {"value": "1"}), cmd("readBaseStationNameHidden"),
     "baseStationNameHidden", v("1")),
    (cmd("writeBaseStationBaseConfig", {"led": "0"}), cmd("readBaseStationBaseConfig"),
     "baseStationBaseConfig", {"bootVibraton": "1", "led": "0", "voteVibraton": "1"}),
    (cmd("writeKeypadAutoPowerOffLevel", {"value": "5"}), cmd("readKeypadAutoPowerOffLevel"),
     "keypadAutoPowerOffLevel", v("5")),
    (cmd("writeKeyboardHeartBeat", {"value": "20"}), cmd("readKeyboardHeartBeat"), "keyboardHeartBeat", v("20")),
    (cmd("writeKeyboardLoginMenu", {"value": "1"}), cmd("readKeyboardLoginMenu"),
     "baseStationKeyboardLoginMenu", v("1")),
    (cmd("writeKeyboardAttendanceTimes", {"value": "4"}), cmd("readKeyboardAttendanceTimes"),
     "keyboardAttendanceTimes", v("4")),
    (cmd("writeKeyboardAttendancePower", {"value": "2"}), cmd("readKeyboardAttendancePower"),
     "keyboardAttendancePower", v("2")),
]


def test_a_write_then_a_read_returns_the_written_value(station):
    bridge, peer = station
    for write, read, fun, infos in WRITES:
        assert bridge.exchange(peer, write) == [event(fun, infos, write["packetTag"])], write["fun"]
        assert bridge.exchange(peer, read) == [event(fun, infos, read["packetTag"])], read["fun"]


def test_write_results(station):
    bridge, peer = station
    state = {"state": "1"}
    cases = [
        (cmd("checkVotePassWord", {"value": ""}), [("baseStationCheckVotePassWord", {"state": "OK"})]),
        (cmd("writeBaseStationVotePassWord", {"value": "abcd"}), [("baseStationVotePassWord", v("abcd"))]),
        (cmd("checkVotePassWord", {"value": "abcd"}), [("baseStationCheckVotePassWord", {"state": "OK"})]),
        (cmd("checkVotePassWord", {"value": "abce"}), [("baseStationCheckVotePassWord", {"state": "FAIL"})]),
        (cmd("writeNFCInfo", {"userName": "Ann", "matchCode": "A1B2C3D4"}),
         [("writeNFCInfo", v("1")), ("writeNFCInfo", v("1"))]),
        (cmd("writeNFCEmpty"), [("writeNFCEmpty", v("1"))]),
        (cmd("writeKeyboardPauseSleep", {"value": "1"}), [("writeKeyboardPauseSleep", v("1"))]),
        (cmd("writeKeypadFreeTitle", {"title": "Hi"}), [("writeKeypadFreeTitle", state)]),
        (cmd("writeKeypadFunPromptPreset", {"mode": "1", "type": "2", "title": "Hi"}),
         [("writeKeypadFunPromptPreset", {"keySn": "0", "state": "1", "type": "2"})]),
    ]
    for command, events in cases:
        expected = [event(fun, infos, command["packetTag"]) for fun, infos in events]
        assert bridge.exchange(peer, command) == expected, command["fun"]
    assert bridge.exchange(peer, cmd("resetBase")) == [event("resetBase", state, "0")]


def test_white_list_round_trip(station):
    bridge, peer = station

    def keys(*serials):
        return [{"keySn": s} for s in serials]

    exchanges = [
        (cmd("writeWhiteList", keySnList=keys("5", "0007")),
         [event("whiteList", [{"keySn": "5", "state": "1"}, {"keySn": "7", "state": "1"}], "W1")]),
        (cmd("addWhiteList", keySnList=keys("9")), [event("whiteList", [{"keySn": "9", "state": "OK"}], "W2")]),
        (cmd("delWhiteList", keySnList=keys("5", "8")),
         [event("delWhiteList", {"keySn": "5", "state": "OK"}, "W3"),
          event("delWhiteList", {"keySn": "8", "state": "FAIL"}, "W3")]),
        (cmd("readWhiteList"), [event("whiteList", keys("7", "9"), "W4")]),
        (cmd("clearWhiteList", tag="C"), [event("clearWhiteList", {"state": "OK"}, "C")]),
        (cmd("readWhiteList"), [event("whiteList", None, "W6")]),
    ]
    for i, (command, expected) in enumerate(exchanges, 1):
        if command["packetTag"] != "C":
            command["packetTag"] = f"W{i}"
        assert bridge.exchange(peer, command) == expected, command["fun"]


def test_new_base_id_is_answered_from_the_new_id(station):
    bridge, peer = station
    assert bridge.exchange(peer, cmd("writeBaseStationID", {"value": "5", "pathAdd": "1"}, tag="N")) == [
        event("baseStationID", {"pathAdd": "1", "value": "5"}, "N", base=5)]
    assert bridge.exchange(peer, cmd("readBaseStationID", tag="M", base=5)) == [
        event("baseStationID", {"pathAdd": "1", "value": "5"}, "M", base=5)]
    assert bridge.exchange(peer, cmd("readBaseStationRFPower", base=1)) == []


# ------------------------------------------------------------------ pairing by order


def test_two_reads_of_one_block_get_their_own_kinds_and_tags(station):
    bridge, peer = station
    peer.send(cmd("readBaseStationHVersion", tag="A"))
    peer.send(cmd("readBaseStationSN", tag="B"))
    peer.send(cmd("readBaseStationChannel", tag="C"))
    peer.send(cmd("readBaseStationRFPower", tag="D"))
    assert bridge.answered(peer) == [
        event("baseStationHVersion", v("H1.0"), "A"),
        event("baseStationSN", v(BASE_SN), "B"),
        event("baseStationChannel", {"value": "6", "values": ["6"]}, "C"),
        event("baseStationRFPower", v("3"), "D"),
    ]


def test_a_count_of_two_is_answered_twice_then_the_fallback(station):
    bridge, peer = station
    bridge.sim.set_result("GetDevNmae", 2)
    assert bridge.exchange(peer, cmd("readBaseStationTitle", tag="T")) == [
        event("baseStationTitle", v("VX Base"), "T")] * 2

    bridge.sim.answering(False)
    bridge.sim.set_result("GetDevPairMode", 2)
    assert bridge.exchange(peer, cmd("readPairMode", tag="P")) == []
    texts = []
    for _ in range(3):
        texts += inject(bridge, peer, 1, 204, "8,x")
    assert texts == [event("pairMode", v("8"), "P")] * 2, "the third report finds no kind"
    # the queue is clean again: the next read pairs with its own answer
    bridge.sim.set_result("GetDevPairMode", 1)
    bridge.exchange(peer, cmd("readBaseStationPairMode", tag="Q"))
    assert inject(bridge, peer, 1, 204, "4,x") == [event("baseStationPairMode", v("1"), "Q")]


def test_block_answers_send_the_base_id_as_8_bits(quiet):
    bridge, peer = quiet
    assert inject(bridge, peer, 300, 203, "M") == [event("baseStationModel", v("M"), "0", base=44)]
    assert inject(bridge, peer, 300, 5, "1") == [event("baseStationMatchCode", v("1"), "0", base=300)]


# ------------------------------------------------------------------ pairing per station

TIME_OUT_HOOK = "TVORNEL_PENDING_READ_TIMEOUT_S"
MAX_PENDING_READS = 1024


def drops(bridge):
    return [line for line in bridge.output_lines() if "Pending read dropped" in line]


def injected(bridge, peer, reports):
    """The texts the injected (base id, type, data) reports give, in order."""
    for base_id, type_, data in reports:
        bridge.sim.inject_param(base_id, type_, data)
    return bridge.answered(peer)


# Per family: reads no station answers, then one read of every kind of the
# family for base station 1 with the answer the simulated station gives.
UNANSWERED_FIRST = {
    "id, channel, power": (
        [cmd("readBaseStationChannel", base=9, tag="lost"),
         cmd("writeBaseStationID", {"value": "4", "pathAdd": "99"}, tag="lost")],
        [(cmd("readBaseStationID"), "baseStationID", {"pathAdd": "1", "value": "1"}),
         (cmd("readBaseStationChannel"), "baseStationChannel", {"value": "6", "values": ["6"]}),
         (cmd("readBaseStationRFPower"), "baseStationRFPower", v("3"))]),
    "model, versions, serial": (
        [cmd("readBaseStationSN", base=9, tag="lost"),
         cmd("readBaseStationModel", base=7, tag="lost")],
        [(cmd("readBaseStationModel"), "baseStationModel", v("VX-B200")),
         (cmd("readBaseStationHVersion"), "baseStationHVersion", v("H1.0")),
         (cmd("readBaseStationSVersion"), "baseStationSVersion", v("V4.2.0")),
         (cmd("readBaseStationSN"), "baseStationSN", v(BASE_SN))]),
    "keypad parameters": (
        [cmd("readKeyboardHeartBeat", base=9, tag="lost"),
         cmd("readKeypadAutoPowerOffLevel", base=9, tag="lost")],
        [(cmd("readKeypadAutoPowerOffLevel"), "keypadAutoPowerOffLevel", v("3")),
         (cmd("readKeyboardHeartBeat"), "keyboardHeartBeat", v("10")),
         (cmd("readKeyboardLoginMenu"), "baseStationKeyboardLoginMenu", v("0")),
         (cmd("readKeyboardAttendanceTimes"), "keyboardAttendanceTimes", v("1")),
         (cmd("readKeyboardAttendancePower"), "keyboardAttendancePower", v("1"))]),
    "pair mode, title": (
        [cmd("readBaseStationTitle", base=9, tag="lost"),
         cmd("readPairMode", base=9, tag="lost")],
        [(cmd("readPairMode"), "pairMode", v("4")),
         (cmd("readBaseStationTitle"), "baseStationTitle", v("VX Base")),
         (cmd("readBaseStationPairMode"), "baseStationPairMode", v("1"))]),
}


@pytest.mark.parametrize("family", UNANSWERED_FIRST)
def test_reads_no_station_answers_shift_no_later_answer(station, family):
    bridge, peer = station
    unanswered, reads = UNANSWERED_FIRST[family]
    for command in unanswered:
        assert bridge.exchange(peer, command) == [], command
    for command, fun, infos in reads:
        assert bridge.exchange(peer, command) == [event(fun, infos, command["packetTag"])], fun


# Reads for stations 1 and 2, answered by 2 first, then by 1.
SWAPPED = [
    (cmd("readBaseStationChannel", tag="c1"), cmd("readBaseStationRFPower", tag="p2", base=2),
     201, lambda b: f"{b};6{b};3{b};{b};SN{b};1;V",
     [event("baseStationRFPower", v("32"), "p2", base=2),
      event("baseStationChannel", {"value": "61", "values": ["61"]}, "c1")]),
    (cmd("readBaseStationSN", tag="s1"), cmd("readBaseStationModel", tag="m2", base=2),
     203, lambda b: f"M{b};H{b};S{b};SN{b}",
     [event("baseStationModel", v("M2"), "m2", base=2), event("baseStationSN", v("SN1"), "s1")]),
    (cmd("readKeyboardHeartBeat", tag="h1"), cmd("readKeyboardLoginMenu", tag="l2", base=2),
     202, lambda b: f"0,0,o{b},h{b},l{b},0,t{b},0,p{b}",
     [event("baseStationKeyboardLoginMenu", v("l2"), "l2", base=2),
      event("keyboardHeartBeat", v("h1"), "h1")]),
    (cmd("readBaseStationTitle", tag="t1"), cmd("readPairMode", tag="m2", base=2),
     204, lambda b: f"{b},T{b}",
     [event("pairMode", v("2"), "m2", base=2), event("baseStationTitle", v("T1"), "t1")]),
]


@pytest.mark.parametrize("first, second, type_, data, expected", SWAPPED,
                         ids=[str(row[2]) for row in SWAPPED])
def test_two_stations_answering_in_the_other_order_keep_their_names(quiet, first, second, type_,
                                                                   data, expected):
    bridge, peer = quiet
    bridge.exchange(peer, first)
    bridge.exchange(peer, second)
    assert injected(bridge, peer, [(2, type_, data(2)), (1, type_, data(1))]) == expected


def test_a_read_for_base_zero_is_answered_by_any_station(quiet):
    bridge, peer = quiet
    # a count of 2 from the SDK: two stations will answer
    bridge.sim.set_result("GetDevPairMode", 2)
    bridge.exchange(peer, cmd("readPairMode", base=0, tag="all"))
    bridge.exchange(peer, cmd("readBaseStationHVersion", tag="h1"))
    bridge.exchange(peer, cmd("readBaseStationSN", base=0, tag="sn"))
    assert injected(bridge, peer, [(2, 204, "4,T"), (1, 204, "8,T"), (3, 204, "4,T")]) == [
        event("pairMode", v("4"), "all", base=2), event("pairMode", v("8"), "all")]
    assert injected(bridge, peer, [(2, 203, "M;H2;S;SN2"), (1, 203, "M;H1;S;SN1")]) == [
        event("baseStationSN", v("SN2"), "sn", base=2), event("baseStationHVersion", v("H1"), "h1")]


def test_read_connect_base_empties_the_id_reads_of_every_station(quiet):
    bridge, peer = quiet
    bridge.exchange(peer, cmd("readBaseStationChannel", base=2))
    bridge.exchange(peer, cmd("readConnectBase", tag="rc"))
    assert injected(bridge, peer, [(2, 201, "2;6;3;2;SN2;1;V")]) == [
        event("connectBase", {"baseMode": "1", "baseVer": "V", "value": "OK"}, "rc", base=2,
              baseSn="SN2")]


def test_more_reads_than_the_bound_drop_the_oldest_with_a_line(quiet):
    bridge, peer = quiet
    for _ in range(MAX_PENDING_READS + 1):
        peer.send(cmd("readBaseStationSN", base=9, tag="many"))
    peer.barrier()
    assert drops(bridge) == [
        f"Pending read dropped: baseStationSN for base station 9 (more than {MAX_PENDING_READS} "
        "reads waiting)"]
    bridge.sim.inject_param(9, 203, "M;H;S;SN9", count=MAX_PENDING_READS + 1)
    assert bridge.answered(peer) == [event("baseStationSN", v("SN9"), "many", base=9)] * (
        MAX_PENDING_READS) + [event("baseStationModel", v("M"), "0", base=9)]


def timed_out_bridge(make_bridge):
    """A quiet bridge on which every read has waited long enough when the next
    reply comes, and its peer."""
    bridge = make_bridge(env={TIME_OUT_HOOK: "0"})
    peer = bridge.connect()
    bridge.answered(peer)
    try:
        bridge.wait_output("Pending-read time-out set to 0 s", timeout=2)
    except AssertionError:
        pytest.skip("built without the test hooks (TVORNEL_TEST_HOOKS)")
    bridge.sim.answering(False)
    return bridge, peer


def test_a_read_waiting_too_long_is_dropped_with_a_line_when_a_reply_comes(make_bridge):
    bridge, peer = timed_out_bridge(make_bridge)
    bridge.exchange(peer, cmd("readBaseStationSN", base=9, tag="lost"))
    bridge.exchange(peer, cmd("writeBaseStationID", {"value": "4", "pathAdd": "99"}, tag="lost"))
    bridge.exchange(peer, cmd("readKeyboardHeartBeat", base=0, tag="lost"))
    assert drops(bridge) == [], "nothing is dropped before a reply comes"
    assert injected(bridge, peer, [(1, 203, "M;H;S;SN1"), (1, 201, "1;6;3;1;SN1;1;V"),
                                   (1, 202, "0,0,3,10,0,0,1,0,1")]) == [
        event("baseStationModel", v("M"), "0"),
        event("connectBase", {"baseMode": "1", "baseVer": "V", "value": "OK"}, "0", baseSn="SN1")]
    assert drops(bridge) == [
        "Pending read dropped: baseStationSN for base station 9 (no reply within 0 s)",
        "Pending read dropped: baseStationID for path address 99 (no reply within 0 s)",
        "Pending read dropped: keyboardHeartBeat for any base station (no reply within 0 s)"]


# ------------------------------------------------------------------ keypad list


def key_message_bases(bridge, peer, serials):
    mark = bridge.sim.mark()
    peer.send(cmd("writeKeyMessage", {"txt": "hi"}, keySnList=[{"keySn": s} for s in serials]))
    peer.barrier()
    return [args[0] for _, args in bridge.sim.calls("SetKeyMessage", since=mark)]


def test_keypad_list_rebuilt_by_on_line_reports_then_used(quiet):
    bridge, peer = quiet
    assert inject(bridge, peer, 2, 13, "2,500,V,3,K;3,600,V,3,K") == [event(
        "keypadOnLine",
        [{"baseId": "2", "hModel": "K", "keySn": "500", "ver": "V", "volt": "3"},
         {"baseId": "3", "hModel": "K", "keySn": "600", "ver": "V", "volt": "3"}], "0", base=2)]
    assert key_message_bases(bridge, peer, ["600", "500", "700"]) == [3, 2, 1]

    assert inject(bridge, peer, 4, 12, "4,600,V,3,K") == [
        event("keypadOnLine", [{"baseId": "4", "keySn": "600", "ver": "V"}], "0", base=4)]
    assert key_message_bases(bridge, peer, ["600", "500"]) == [4, 1]

    assert inject(bridge, peer, 4, 12, "") == [compact({"baseId": 4, "fun": "keypadOnLine", "packetTag": "0"})]
    assert key_message_bases(bridge, peer, ["600"]) == [1]


def test_keypad_scan_fills_the_keypad_list(station):
    bridge, peer = station
    bridge.sim.set_state(bases=[{"id": 1, "sn": "S1"}, {"id": 2, "sn": "S2"}],
                         keypads=[{"baseId": 2, "keySn": "777"}])
    bridge.exchange(peer, cmd("getKeypadOnLine", {"times": 0}))
    assert key_message_bases(bridge, peer, ["777"]) == [2]


# ------------------------------------------------------------------ firmware


def progress(fun, values, tag):
    return [event(fun, {"progress": p, "state": s}, tag) for p, s in values]


def test_firmware_updates_report_their_progress(station):
    bridge, peer = station
    assert bridge.exchange(peer, cmd("startBaseStationFirmwareUpdate", {"filePath": "/tmp/fw.bin"}, tag="F")) == \
        progress("baseStationFirmwareUpdate",
                 [("0", "Start"), ("50", "Updating"), ("100", "Updating"), ("100", "OK")], "F")
    texts = bridge.exchange(peer, cmd("startKeypadFirmwareUpdate", {"filePath": "/tmp/k.bin"}, tag="K"))
    assert texts == progress("keypadFirmwareUpdate", [("0", "Start"), ("50", "Updating"), ("100", "Updating")], "K") + \
        [event("keypadFirmwareUpdateStatus", {"keySn": k, "keyVer": "V1.3", "state": "OK"}, "K") for k in KEYPADS] + \
        progress("keypadFirmwareUpdate", [("100", "OK")], "K")
    assert bridge.exchange(peer, cmd("exitKeypadFirmwareSilentUpdate", tag="X")) == [
        event("exitKeypadFirmwareSilentUpdate", {"state": "OK"}, "X")]


def test_firmware_progress_marks(quiet):
    bridge, peer = quiet

    def run(start, type_, reports):
        bridge.exchange(peer, start)
        texts = []
        for data in reports:
            texts += inject(bridge, peer, 1, type_, data)
        return texts

    base_start = cmd("startBaseStationFirmwareUpdate", {"filePath": "/f"}, tag="B")
    assert run(base_start, 28, ["1,Start", "2,200,50,Up", "2,200,40,Up", "2,200,200,Up", "3,OK"]) == \
        progress("baseStationFirmwareUpdate", [("0", "Start"), ("25", "Up"), ("100", "Up"), ("100", "OK")], "B")
    # the start command zeroes the mark: progress is reported again
    assert run(base_start, 28, ["2,200,50,Up", "3,FAIL"]) == \
        progress("baseStationFirmwareUpdate", [("25", "Up"), ("25", "FAIL")], "B")
    keypad_start = cmd("startKeypadFirmwareUpdate", {"filePath": "/k"}, tag="K")
    assert run(keypad_start, 30, ["12,100,29,Up", "12,0,5,Up", "12,10,1000,Up", "13,OK"]) == \
        progress("keypadFirmwareUpdate", [("28", "Up"), ("100", "Up"), ("100", "OK")], "K")


# ------------------------------------------------------------------ answer modes

STOPS = ["stopBind", "stopNumber", "stopTrueFalse", "stopKeyPadTest", "stopChoices", "stopTextAnswer",
         "stopRushAnswer", "stopKeyPadMultipleQuestions", "stopVoice", "stopFreeQuestion", "stopQuickMatch",
         "stopTestMode", "stopKeyPadScan", "stopMulQuestions", "stopKeyPadCustomQuestions"]


def test_every_stop_is_acknowledged_with_its_tag(station):
    bridge, peer = station
    for stop in STOPS:
        assert bridge.exchange(peer, cmd(stop, tag=f"S-{stop}", base=3)) == [], "base 3 is not connected"
        assert bridge.exchange(peer, cmd(stop, tag=f"T-{stop}")) == [
            event(stop, {"state": "1"}, f"T-{stop}")], stop


def test_stop_acknowledgement_carries_the_latest_stop_tag(quiet):
    bridge, peer = quiet
    bridge.exchange(peer, cmd("stopVoice", tag="A"))
    bridge.exchange(peer, cmd("stopChoices", tag="B"))
    assert inject(bridge, peer, 1, 900, "16,1") == [event("stopVoice", {"state": "1"}, "B")]
    assert inject(bridge, peer, 1, 900, "0") == ["null"]
    assert inject(bridge, peer, 1, 900, "7,1") == [
        compact({"baseId": 0, "fun": "Err:775", "infos": "", "packetTag": "0"})]


def test_start_acknowledgements(quiet):
    bridge, peer = quiet
    starts = [(910, "startChoices"), (912, "startTrueFalse"), (914, "startRushAnswer"), (916, "startNumber"),
              (918, "startBind"), (920, "startQuickMatch"), (922, "startVoice"), (923, "startMulQuestions"),
              (924, "startTextAnswer"), (935, "startKeyPadCustomQuestions"), (943, "startFreeQuestion")]
    for type_, fun in starts:
        assert inject(bridge, peer, 2, type_, "OK") == [event(fun, {"state": "OK"}, "0", base=2)], fun
    assert inject(bridge, peer, 2, 931, "5") == [event("startTestMode", {"value": "5"}, "0", base=2)]
    assert inject(bridge, peer, 2, 921, "4,OK") == [
        event("keyPadMultipleQuestionsSubjective", {"state": "OK"}, "0", base=2)]


# ------------------------------------------------------------------ intake rules


def test_unrecognised_ignored_and_invalid_reports(quiet):
    bridge, peer = quiet
    assert inject(bridge, peer, -5, 777, "x") == [
        compact({"baseId": -5, "fun": "HDP Err", "infos": "777", "packetTag": "0"})]
    assert inject(bridge, peer, 1, 0, "x") == []
    assert inject(bridge, peer, 1, 57345, "x") == []
    assert inject(bridge, peer, 1, 5, b"\xff\xfe") == [], "not UTF-8: dropped"
    assert inject(bridge, peer, 1, 5, "ok") == [event("baseStationMatchCode", v("ok"), "0")]


def test_pending_read_that_cannot_be_sent_answers_20004(quiet):
    bridge, peer = quiet
    bridge.exchange(peer, cmd("readConnectBase", tag="R"))
    assert inject(bridge, peer, 1, 201, b"1;6;3;1;\xff;1;V") == [error_event("20004", "F0004", "0")]
    bridge.exchange(peer, cmd("readBaseStationChannel", tag="C"))
    assert inject(bridge, peer, 1, 201, b"1;\xc3;3") == [error_event("20004", "F0004", "0")]
    assert inject(bridge, peer, 1, 201, "1;6;3;1;S;1;V") == [
        event("connectBase", {"baseMode": "1", "baseVer": "V", "value": "OK"}, "R", baseSn="S")], \
        "the kind of the failed report stays consumed"
