"""Keypad management (unbinding, backend binding and authorisation, subject and
question-type names, remote shutdown) and the base-level test modes (quick
match, keypad test and scan, test mode): the exact requests each command
makes, the events it builds itself, its checks with their error events, and
the station's acknowledgements."""

import pytest

from config_station import (shared, answering, case_ids, error, keypads_on_line, quiet,  # noqa: F401
                            reports, station)
from harness import compact

SN = "1000000009"
OFF_LINE = "1000000013"


def gbk(text):
    return text.encode("gbk")


def cmd(fun, tag="t", base_id=5, params=None, **extra):
    """A command for base 5 (None: without that member)."""
    c = {"fun": fun, "packetTag": tag, "baseId": base_id, **extra}
    if params is not None:
        c["params"] = params
    return {k: v for k, v in c.items() if v is not None}


def state(fun, tag="t", key_sn=None, result="OK"):
    infos = {"state": result}
    if key_sn is not None:
        infos["keySn"] = key_sn
    return compact({"baseId": 0, "fun": fun, "infos": infos, "packetTag": tag})


def unbind(base=0, sn=0):
    return ("SetKeyNameTxt", [base, sn, 1, 0, b""])


def shutdown(base=0, sn=0):
    return ("SetKeyRemoteShutdown", [base, sn])


def subject(base, sn, id_, name):
    return ("SetsubjectName", [base, sn, id_, len(name), name])


def question_type(base, sn, id_, name):
    return ("SetQuestionTypeName", [base, sn, id_, len(name), name])


def mock_test(base, mode, key_time, gap_time):
    return ("MockTest_Event", [base, mode, key_time, gap_time])


KEY_TEST = {"mode": "2", "keyTime": "5", "gapTime": "3"}
EVERY = "0000000000"

VALID = [
    # unbinding: no list is the whole station set, base 0, and its own event
    (cmd("removeBind"), [unbind()], [state("removeBind", key_sn=EVERY)]),
    (cmd("removeBind", base_id=9, params=[]), [unbind()], [state("removeBind", key_sn=EVERY)]),
    (cmd("removeBind", params={}), [unbind()], [state("removeBind", key_sn=EVERY)]),
    (cmd("removeBind", base_id="never read"), [unbind()], [state("removeBind", key_sn=EVERY)]),
    (cmd("removeBind", params=[{"keySn": SN}, {"keySn": "0012"}]),
     [unbind(5, int(SN)), unbind(5, 12)], []),
    # remote shutdown: base 0 for keypads not on line, "baseId" never read
    (cmd("remoteKeyShutdown", params=[]), [shutdown()], [state("remoteKeyShutdown", key_sn=EVERY)]),
    (cmd("remoteKeyShutdown"), [shutdown()], [state("remoteKeyShutdown", key_sn=EVERY)]),
    (cmd("remoteKeyShutdown", base_id="x", params=[{"keySn": SN}]), [shutdown(0, int(SN))], []),
    # binding and authorisation: the whole-base call goes to "baseId"
    (cmd("backendBind", params={"mode": "1"}), [("backendBind", [5, 0, 1])], []),
    (cmd("backendBind", base_id=300, params={"mode": "300"}), [("backendBind", [44, 0, 44])], []),
    (cmd("backendBind", params={"mode": "x"}, keySnList=[{"keySn": SN}]),
     [("backendBind", [5, int(SN), 0])], []),
    (cmd("keyPadAuthorize", params={"authorize": "2"}), [("KeyPadAuthorize", [5, 0, 2])], []),
    (cmd("keyPadAuthorize", base_id=True, params={"authorize": "-1"}, keySnList=[]),
     [("KeyPadAuthorize", [1, 0, 255])], []),
    # names: GBK without the NUL, the whole-base call to base 0
    (cmd("setSubjectName", params={"id": "9", "name": "数学"}), [subject(0, 0, 9, gbk("数学"))], []),
    (cmd("setSubjectName", params={"id": "x", "name": ""}), [subject(0, 0, 0, b"")], []),
    (cmd("setSubjectName", params={"id": "3", "name": "标" * 127 + "a"}),
     [subject(0, 0, 3, gbk("标" * 127 + "a"))], []),
    (cmd("setSubjectName", params={"id": "1", "name": "A"}, keySnList=[{"keySn": SN}]),
     [subject(5, int(SN), 1, b"A")], []),
    (cmd("setQuestionTypeName", params={"id": "6", "name": "判断"}),
     [question_type(0, 0, 6, gbk("判断"))], []),
    (cmd("setQuestionTypeName", params={"id": "0", "name": "a"}, keySnList=[{"keySn": "7"}]),
     [question_type(5, 7, 0, b"a")], []),
    # quick match: base 0 (also after the 8-bit cut) is refused with its own event
    (cmd("startQuickMatch", base_id=2), [("QuickMatch", [2])], []),
    (cmd("startQuickMatch", base_id=0), [], [state("startQuickMatch", result="FAIL")]),
    (cmd("startQuickMatch", base_id=None), [], [state("startQuickMatch", result="FAIL")]),
    (cmd("startQuickMatch", base_id=256), [], [state("startQuickMatch", result="FAIL")]),
    (cmd("startQuickMatch", base_id=257.9), [("QuickMatch", [1])], []),
    # keypad test: the whole-base call goes to base 0; listed keypads not on
    # line, with "baseId" 0, have no base and are refused one by one
    (cmd("startKeyPadTest", base_id=4, params=KEY_TEST), [mock_test(0, 2, 5, 3)], []),
    (cmd("startKeyPadTest", params={"mode": "258", "keyTime": "-1", "gapTime": "x"}),
     [mock_test(0, 2, 255, 0)], []),
    (cmd("startKeyPadTest", base_id=0, params=KEY_TEST, keySnList=[{"keySn": OFF_LINE}, {"keySn": "07"}]),
     [], [state("startKeyTest", key_sn=OFF_LINE, result="FAIL"),
          state("startKeyTest", key_sn="07", result="FAIL")]),
    # keypads resolving to a base start the test once on each base (first appearance)
    (cmd("startKeyPadTest", base_id=4, params=KEY_TEST, keySnList=[{"keySn": OFF_LINE}, {"keySn": "7"}]),
     [mock_test(4, 2, 5, 3)], []),
    # a fallback base whose low 8 bits are 0 would test every station
    (cmd("startKeyPadTest", base_id=256, params=KEY_TEST, keySnList=[{"keySn": OFF_LINE}]), [], []),
    # keypad scan: base "baseId", "params" not read
    (cmd("startKeyPadScan", base_id=7, params="anything"), [mock_test(7, 1, 0, 0)], []),
    (cmd("startKeyPadScan", base_id=263), [mock_test(7, 1, 0, 0)], []),
    # test mode: low 8 and 16 bits
    (cmd("startTestMode", params={"optionsMode": "2", "testNum": "65537"}),
     [("TestMode_Event", [5, 2, 1])], []),
    (cmd("startTestMode", base_id=300, params={"optionsMode": "258", "testNum": "-1"}),
     [("TestMode_Event", [44, 2, 65535])], []),
]


@pytest.mark.parametrize("command,calls,texts", VALID, ids=case_ids(VALID))
def test_valid_command_makes_exactly_its_requests_and_events(station, command, calls, texts):
    bridge, peer = station
    assert bridge.run_command(peer, command) == (calls, texts)


INVALID = [
    # missing or mistyped members
    (cmd("backendBind", tag="bad"), "F0119"),
    (cmd("backendBind", tag="bad", params={"mode": 1}), "F0119"),
    (cmd("backendBind", tag="bad", base_id="5", params={"mode": "1"}), "F0119"),
    (cmd("backendBind", tag="bad", params={"mode": "1"}, keySnList={"a": 1}), "F0119"),
    (cmd("backendBind", tag="bad", params={"mode": "1"}, keySnList="123"), "F0119"),
    (cmd("keyPadAuthorize", tag="bad", params={"mode": "1"}), "F0120"),
    (cmd("keyPadAuthorize", tag="bad", params={"authorize": "1"}, keySnList=[{"keySn": 5}]), "F0120"),
    (cmd("setSubjectName", tag="bad", params={"id": "1"}), "F0122"),
    (cmd("setSubjectName", tag="bad", params={"id": "1", "name": 5}), "F0122"),
    (cmd("setQuestionTypeName", tag="bad", params={"name": "a"}), "F0122"),
    (cmd("remoteKeyShutdown", tag="bad", params={"keySn": "12"}), "F0075"),
    (cmd("remoteKeyShutdown", tag="bad", params=[{"sn": "12"}]), "F0075"),
    (cmd("startQuickMatch", tag="bad", base_id="2"), "F0112"),
    (cmd("startKeyPadTest", tag="bad", params={"mode": "2", "keyTime": "5"}), "F0113"),
    (cmd("startKeyPadTest", tag="bad", params={"mode": "2", "keyTime": "5", "gapTime": 3}), "F0113"),
    (cmd("startKeyPadTest", tag="bad", base_id=0, params=KEY_TEST, keySnList=[{"keySn": 1}]), "F0113"),
    (cmd("startKeyPadScan", tag="bad", base_id=[7]), "F0113"),
    (cmd("startTestMode", tag="bad", params={"optionsMode": "2"}), "F0098"),
    (cmd("startTestMode", tag="bad", base_id=False, params={"optionsMode": "2", "testNum": 1}),
     "F0098"),
    # ranges of the name ids, checked as unsigned
    (cmd("setSubjectName", tag="bad", params={"id": "10", "name": "a"}), "F0122"),
    (cmd("setSubjectName", tag="bad", params={"id": "-1", "name": "a"}), "F0122"),
    (cmd("setQuestionTypeName", tag="bad", params={"id": "7", "name": "a"}), "F0122"),
    # mend: a name longer than its length byte
    (cmd("setSubjectName", tag="bad", params={"id": "1", "name": "标" * 128}), "F0122"),
    (cmd("setQuestionTypeName", tag="bad", params={"id": "1", "name": "a" * 256}), "F0122"),
    # mend: a serial that names no single keypad (serial 0 would reach every keypad)
    (cmd("remoteKeyShutdown", tag="bad", params=[{"keySn": "abc"}]), "F0075"),
    (cmd("remoteKeyShutdown", tag="bad", params=[{"keySn": "0"}]), "F0075"),
    (cmd("backendBind", tag="bad", params={"mode": "1"}, keySnList=[{"keySn": "-1"}]), "F0119"),
    (cmd("keyPadAuthorize", tag="bad", params={"authorize": "1"}, keySnList=[{"keySn": ""}]), "F0120"),
    (cmd("setSubjectName", tag="bad", params={"id": "1", "name": "a"}, keySnList=[{"keySn": "x"}]),
     "F0122"),
    (cmd("startKeyPadTest", tag="bad", base_id=0, params=KEY_TEST, keySnList=[{"keySn": "abc"}]),
     "F0113"),
]


@pytest.mark.parametrize("command,fun_id", INVALID, ids=case_ids(INVALID))
def test_invalid_command_reports_20004_and_sends_nothing(station, command, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, command) == ([], [error(fun_id, "bad")])


# "removeBind" has no error event: every failure is the dispatcher's "10001".
REMOVE_BIND_FAILURES = [
    ({"keySn": "12"}, []),
    ([{"keySn": 12}], []),
    ([{"keySn": "abc"}], []),
    ([{"keySn": "0"}], []),
    ([{"keySn": SN}, {"keySn": "18446744073709551616"}], [unbind(5, int(SN))]),
]


@pytest.mark.parametrize("params,calls", REMOVE_BIND_FAILURES)
def test_remove_bind_failures_reach_the_dispatcher(station, params, calls):
    bridge, peer = station
    assert bridge.run_command(peer, cmd("removeBind", params=params)) == (
        calls, [error("0", "0", code="10001")])
    # the slot already holds the failing command's tag
    assert bridge.run_command(peer, cmd("removeBind", tag="next")) == (
        [unbind()], [state("removeBind", "next", EVERY)])


def test_entries_before_a_faulty_one_stay_sent(station):
    bridge, peer = station
    listed = [{"keySn": SN}, {"keySn": "abc"}, {"keySn": "7"}]
    assert bridge.run_command(peer, cmd("remoteKeyShutdown", tag="e", params=listed)) == (
        [shutdown(0, int(SN))], [error("F0075", "e")])
    assert bridge.run_command(peer, cmd("startKeyPadTest", tag="k", base_id=0, params=KEY_TEST,
                                        keySnList=[{"keySn": SN}, {"keySn": 5}])) == (
        [], [state("startKeyTest", "k", SN, "FAIL"), error("F0113", "k")])


def test_listed_keypads_go_to_the_base_they_are_on(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (3, "1000000011"), (4, "1000000012"), (3, "12"))
    listed = [{"keySn": "1000000011"}, {"keySn": "1000000013"}]
    assert bridge.run_command(peer, cmd("removeBind", params=listed)) == (
        [unbind(3, 1000000011), unbind(5, 1000000013)], [])
    assert bridge.run_command(peer, cmd("remoteKeyShutdown", params=listed)) == (
        [shutdown(3, 1000000011), shutdown(0, 1000000013)], [])
    # the serial texts are compared exactly: "0012" is not the keypad "12" on line
    assert bridge.run_command(peer, cmd("backendBind", params={"mode": "1"},
                                        keySnList=[{"keySn": "0012"}, {"keySn": "12"}])) == (
        [("backendBind", [5, 12, 1]), ("backendBind", [3, 12, 1])], [])
    assert bridge.run_command(peer, cmd("setQuestionTypeName", params={"id": "2", "name": "选"},
                                        keySnList=listed)) == (
        [question_type(3, 1000000011, 2, gbk("选")), question_type(5, 1000000013, 2, gbk("选"))], [])
    # one keypad test per base, in the order the bases first appear; keypads
    # on base 3 twice, on base 4, and one not on line falling back to 0
    keypads = [{"keySn": "12"}, {"keySn": "1000000012"}, {"keySn": "1000000011"},
               {"keySn": OFF_LINE}]
    assert bridge.run_command(peer, cmd("startKeyPadTest", tag="kt", base_id=0, params=KEY_TEST,
                                        keySnList=keypads)) == (
        [mock_test(3, 2, 5, 3), mock_test(4, 2, 5, 3)],
        [state("startKeyTest", "kt", OFF_LINE, "FAIL")])


ACKNOWLEDGED = [
    # command, acknowledgement it brings back from the station
    (cmd("startQuickMatch", tag="qm", base_id=1),
     [compact({"baseId": 1, "fun": "startQuickMatch", "infos": {"state": "1"}, "packetTag": "qm"})]),
    (cmd("startTestMode", tag="tm", base_id=1, params={"optionsMode": "1", "testNum": "3"}),
     [compact({"baseId": 1, "fun": "startTestMode", "infos": {"value": "1"}, "packetTag": "tm"})]),
]


@pytest.mark.parametrize("command,texts", ACKNOWLEDGED, ids=case_ids(ACKNOWLEDGED))
def test_the_station_acknowledges_the_start(station, command, texts):
    bridge, peer = station
    with answering(bridge):
        assert bridge.exchange(peer, command) == texts


def test_keypad_scan_is_acknowledged_with_the_test_mode_slot(station):
    bridge, peer = station
    bridge.run_command(peer, cmd("startTestMode", tag="mode", params={"optionsMode": "1",
                                                                     "testNum": "1"}))
    with answering(bridge):
        texts = bridge.exchange(peer, cmd("startKeyPadScan", tag="scan", base_id=1))
    assert texts[0] == compact({"baseId": 1, "fun": "startKeyPadScan", "infos": {"state": "1"},
                                "packetTag": "mode"})
    assert len(texts) == 4 and all('"answerKeyPadScan"' in t for t in texts[1:])


def test_a_refused_start_still_replaces_its_slot(station):
    bridge, peer = station
    bridge.run_command(peer, cmd("startQuickMatch", tag="refused", base_id=0))
    assert reports(bridge, peer, 920, "1") == [("startQuickMatch", "refused")]
    # a tag that is not a text: the dispatcher's error, the slot unchanged
    untagged = cmd("startQuickMatch", base_id=2)
    del untagged["packetTag"]
    assert bridge.run_command(peer, untagged) == ([], [error("0", "0", code="10001")])
    assert reports(bridge, peer, 920, "1") == [("startQuickMatch", "refused")]
