"""Multiple-question exams and their control: the question bank each start or
continuation hands to the station, the answer lists of ok (GBK) and copy
(UTF-8), the final submit, their checks with their error events, the slots
they write, and the station's acknowledgements."""

import pytest

from config_station import (shared, answering, case_ids, error, keypads_on_line, quiet,  # noqa: F401
                            reports, station)
from harness import compact

L1, L2, L3 = "questionLevel1Symbol", "questionLevel2Symbol", "questionLevel3Symbol"
SN = "1000000009"

KINDS = {  # kind: (start, continuation)
    "Test": ("startKeyPadMultipleQuestionsTest", "continueKeyPadMultipleQuestionsTest"),
    "Course": ("startKeyPadMultipleQuestionsCourse", "continueKeyPadMultipleQuestionsCourse"),
    "Subjective": ("startKeyPadMultipleQuestionsSubjective",
                   "continueKeyPadMultipleQuestionsSubjective"),
}


def exam(fun, questions, display_mode=1, exam_no=7, tag="t", base_id=5, **params):
    p = {"examNo": exam_no, "displayMode": display_mode, "questions": questions, **params}
    return {"fun": fun, "packetTag": tag, "baseId": base_id,
            "params": {k: v for k, v in p.items() if v is not None}}


def bank(text, count, layout, base=5, exam_no=7, fn="Start_Multiple_Questions_Event"):
    return (fn, [base, exam_no, count, 4, layout, text.encode()])


def q(l1="A", type_="3", **extra):
    entry = {L1: l1, "questionType": type_, **extra}
    return {k: v for k, v in entry.items() if v is not None}


TEST, COURSE, SUBJECTIVE = (KINDS[k][0] for k in ("Test", "Course", "Subjective"))

VALID = [
    # the worked example
    (exam(TEST, [q("A", "1"), q("B", "3", option="7")]), bank("0,0,A,1,4;0,0,B,3,0;", 2, 1)),
    # the layout codes and a row of each
    (exam(TEST, [q("A", "2", **{L2: "x"})], display_mode=2), bank("0,0,A,2,4;", 1, 2)),
    (exam(TEST, [q("A", "1", option="10", **{L2: "b", L3: "c"}), q("A", "4", **{L2: "b"}), q("z")],
          display_mode=0), bank("A,b,c,1,10;0,A,b,4,0;0,0,z,3,0;", 3, 3)),
    (exam(COURSE, [q("A", course="3", **{L2: "b"})], display_mode=1), bank("0,A,3,3,0;", 1, 5)),
    (exam(COURSE, [q("A", course="09")], display_mode=2), bank("0,A,9,3,0;", 1, 6)),
    (exam(COURSE, [q("A", course="2", **{L2: "b", L3: 5}), q("C", course="1")], display_mode=0),
     bank("A,b,2,3,0;0,C,1,3,0;", 2, 7)),
    (exam(SUBJECTIVE, [{L1: "s", "toplimit": "600"}, {L1: "t", "toplimit": "1", "decimal": "258"}],
          display_mode=5), bank("0,s,600,0,0;0,t,1,0,2;", 2, 4)),
    (exam(SUBJECTIVE, [{L1: "s", "toplimit": "5"}], display_mode=None), bank("0,s,5,0,0;", 1, 4)),
    # bounds of the question count; numbers written back in decimal
    (exam(TEST, [q("A", "04")] * 200), bank("0,0,A,4,0;" * 200, 200, 1)),
    # the envelope's numbers: low 8 and 16 bits, booleans as 0 and 1
    (exam(TEST, [q()], base_id=300, exam_no=65543), bank("0,0,A,3,0;", 1, 1, base=44, exam_no=7)),
    (exam(TEST, [q()], base_id=True, exam_no=2.9, display_mode=True),
     bank("0,0,A,3,0;", 1, 1, base=1, exam_no=2)),
    # symbols reach the station as the command's UTF-8 bytes
    (exam(TEST, [q("第一题", "1", option="2")]), bank("0,0,第一题,1,2;", 1, 1)),
]


@pytest.mark.parametrize("command,call", VALID, ids=case_ids(VALID))
def test_exam_hands_its_question_bank_to_the_station(station, command, call):
    bridge, peer = station
    assert bridge.run_command(peer, command) == ([call], [])


@pytest.mark.parametrize("kind", KINDS)
def test_start_and_continuation_of_one_kind_send_the_same_arguments(station, kind):
    bridge, peer = station
    questions = [{L1: "甲", L2: "乙", "course": "4", "questionType": "1", "toplimit": "9"}]
    start, continuation = KINDS[kind]
    (started,), _ = bridge.run_command(peer, exam(start, questions, display_mode=0))
    (continued,), _ = bridge.run_command(peer, exam(continuation, questions, display_mode=0))
    assert started[0] == "Start_Multiple_Questions_Event"
    assert continued[0] == "Continue_Multiple_Questions_Event"
    assert started[1] == continued[1]


def refused(command):
    return dict(command, packetTag="bad")


INVALID = [
    refused(exam(TEST, [])),
    refused(exam(TEST, None)),
    refused(exam(TEST, {"0": q()})),
    refused(exam(TEST, [q()] * 201)),
    refused(exam(TEST, [q()], display_mode=3)),
    refused(exam(TEST, [q()], display_mode="1")),
    refused(exam(COURSE, [q(course="1")], display_mode=-1)),
    refused(exam(TEST, [q()], exam_no="7")),
    refused(exam(TEST, [q()], exam_no=None)),
    refused(exam(TEST, [q()], base_id="3")),
    refused({"fun": TEST, "packetTag": "t", "baseId": 1, "params": [q()]}),
    refused(exam(TEST, [q(), "B"])),
    refused(exam(TEST, [q(l1=None)])),
    refused(exam(TEST, [q(l1=5)])),
    refused(exam(TEST, [q(**{L3: "c"})], display_mode=0)),
    refused(exam(COURSE, [q(**{L2: "b"})], display_mode=0)),
    refused(exam(COURSE, [q()], display_mode=1)),
    refused(exam(COURSE, [q(course="10")], display_mode=1)),
    refused(exam(TEST, [q(type_="1", option="0")])),
    refused(exam(TEST, [q(type_="1", option="11")])),
    refused(exam(TEST, [q(type_="5")])),
    refused(exam(TEST, [q(type_=3)])),
    refused(exam(SUBJECTIVE, [{L1: "s", "toplimit": "601"}])),
    refused(exam(SUBJECTIVE, [{L1: "s", "toplimit": "0"}])),
    refused(exam(SUBJECTIVE, [{L1: "s", "toplimit": "1", "decimal": "3"}])),
    refused(exam(SUBJECTIVE, [{L1: "s"}])),
    refused(exam(KINDS["Course"][1], [q(course="1")] + [q()], display_mode=1)),
    # mend: a symbol holding a record separator (or a NUL) would cut the bank apart
    refused(exam(TEST, [q("A,B")])),
    refused(exam(TEST, [q("A;B")])),
    refused(exam(TEST, [q("A\u0000B")])),
    refused(exam(TEST, [q(**{L2: "x;y"})], display_mode=0)),
    refused(exam(COURSE, [q(course="1", **{L2: "x,y"})], display_mode=0)),
    refused(exam(SUBJECTIVE, [{L1: "a,b", "toplimit": "1"}])),
]


@pytest.mark.parametrize("command", INVALID, ids=case_ids(INVALID))
def test_invalid_exam_reports_f0086_and_sends_nothing(station, command):
    bridge, peer = station
    assert bridge.run_command(peer, command) == ([], [error("F0086", "bad")])


# ---------------------------------------------------------------- control


def control(fun, params=None, tag="t", base_id=5, **extra):
    c = {"fun": fun, "packetTag": tag, "baseId": base_id, **extra}
    if params is not None:
        c["params"] = params
    return c


def answer(id_, type_, value):
    return {"id": id_, "questionType": type_, "value": value}


def ok(text, count, base=5):
    return ("Ok_Multiple_Questions_Event", [base, count, text])


def copy(text, sn=int(SN), base=5):
    return ("Copy_Multiple_Questions_Event", [base, sn, 0, 0, text])


def submit(base, sn, code):
    return ("KeyPadFinalSubmit_Event", [base, sn, code])


CONTROL_VALID = [
    (control("pauseKeyPadMultipleQuestions", base_id=261), [("Pause_Multiple_Questions_Event", [5])]),
    (control("pauseKeyPadMultipleQuestions", base_id=False), [("Pause_Multiple_Questions_Event", [0])]),
    # ok: "params" is the list, every text verbatim, the whole in GBK
    (control("okKeyPadMultipleQuestions",
             [answer("1", "9", "甲乙"), answer("02", "x", ""), answer("3", "1", "AB")]),
     [ok("1,9,甲乙;02,x,;3,1,AB;".encode("gbk"), 3)]),
    (control("okKeyPadMultipleQuestions"), [ok(b"", 0)]),
    (control("okKeyPadMultipleQuestions", []), [ok(b"", 0)]),
    (control("okKeyPadMultipleQuestions", {}, base_id=300), [ok(b"", 0, base=44)]),
    # copy: UTF-8, the question type read and written back; always to "baseId"
    (control("copyKeyPadMultipleQuestions",
             {"keySn": SN, "questions": [answer("1", "03", "甲乙"), answer("2", "4", "B")]}),
     [copy("1,3,甲乙;2,4,B;".encode())]),
    (control("copyKeyPadMultipleQuestions", {"keySn": "0012"}), [copy(b"", sn=12)]),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": {}}), [copy(b"")]),
    # final submit: 1 commits, anything atoi reads as 0 does not; whole base is 0/0
    (control("keyPadFinalSubmit", {"commitok": "1"}), [submit(0, 0, 1)]),
    (control("keyPadFinalSubmit", {"commitok": "0"}, base_id=9), [submit(0, 0, 2)]),
    (control("keyPadFinalSubmit", {"commitok": ""}), [submit(0, 0, 2)]),
    (control("keyPadFinalSubmit", {"commitok": "no"}, keySnList=[]), [submit(0, 0, 2)]),
    (control("keyPadFinalSubmit", {"commitok": "1"}, base_id=261, keySnList=[{"keySn": SN}]),
     [submit(5, int(SN), 1)]),
]


@pytest.mark.parametrize("command,calls", CONTROL_VALID, ids=case_ids(CONTROL_VALID))
def test_control_command_makes_exactly_its_request(station, command, calls):
    bridge, peer = station
    assert bridge.run_command(peer, command) == (calls, [])


CONTROL_INVALID = [
    (control("pauseKeyPadMultipleQuestions", base_id="1"), "F0086"),
    (control("okKeyPadMultipleQuestions", {"id": "1"}), "F0089"),
    (control("okKeyPadMultipleQuestions", "1,1,A;"), "F0089"),
    (control("okKeyPadMultipleQuestions", ["1"]), "F0089"),
    (control("okKeyPadMultipleQuestions", [{"id": "1", "questionType": "1"}]), "F0089"),
    (control("okKeyPadMultipleQuestions", [answer("1", 1, "A")]), "F0089"),
    (control("okKeyPadMultipleQuestions", [answer("1", "1", "A")], base_id="5"), "F0089"),
    (control("copyKeyPadMultipleQuestions", {"questions": []}), "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": 12}), "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": [answer("1", "9", "A")]}),
     "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": [answer("1", "0", "A")]}),
     "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": "x"}), "F0090"),
    (control("keyPadFinalSubmit", {"commitok": "2"}), "F0118"),
    (control("keyPadFinalSubmit", {}), "F0118"),
    (control("keyPadFinalSubmit", {"commitok": 1}), "F0118"),
    (control("keyPadFinalSubmit", {"commitok": "1"}, base_id="1"), "F0118"),
    (control("keyPadFinalSubmit", {"commitok": "1"}, keySnList={"keySn": SN}), "F0118"),
    # mend: a serial that names no single keypad (0 would copy to, or submit for, every keypad)
    (control("copyKeyPadMultipleQuestions", {"keySn": "abc"}), "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": "0"}), "F0090"),
    (control("keyPadFinalSubmit", {"commitok": "1"}, keySnList=[{"keySn": "abc"}]), "F0118"),
    # mend: texts holding a record separator (or a NUL)
    (control("okKeyPadMultipleQuestions", [answer("1,2", "1", "A")]), "F0089"),
    (control("okKeyPadMultipleQuestions", [answer("1", "1;", "A")]), "F0089"),
    (control("okKeyPadMultipleQuestions", [answer("1", "1", "A\u0000")]), "F0089"),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": [answer(";", "1", "A")]}),
     "F0090"),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN, "questions": [answer("1", "1", "A,B")]}),
     "F0090"),
]


@pytest.mark.parametrize("command,fun_id", CONTROL_INVALID, ids=case_ids(CONTROL_INVALID))
def test_invalid_control_command_reports_20004_and_sends_nothing(station, command, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, dict(command, packetTag="bad")) == ([], [error(fun_id, "bad")])


def test_final_submit_goes_to_the_keypads_base(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (3, "1000000011"))
    listed = [{"keySn": "1000000011"}, {"keySn": "1000000012"}, {"keySn": "x"}]
    assert bridge.run_command(peer, control("keyPadFinalSubmit", {"commitok": "1"}, tag="fs",
                                            base_id=1, keySnList=listed)) == (
        [submit(3, 1000000011, 1), submit(1, 1000000012, 1)], [error("F0118", "fs")])
    # copy never looks the keypad up
    assert bridge.run_command(peer, control("copyKeyPadMultipleQuestions",
                                            {"keySn": "1000000011"}, base_id=1)) == (
        [copy(b"", sn=1000000011, base=1)], [])


# ---------------------------------------------------------------- slots and acknowledgements


def test_every_exam_command_but_the_pause_replaces_the_family_slot(station):
    bridge, peer = station
    family = [
        exam(TEST, [], tag="exam-failed"),
        exam(KINDS["Course"][1], [q(course="1")], tag="continued"),
        control("okKeyPadMultipleQuestions", "x", tag="ok-failed"),
        control("copyKeyPadMultipleQuestions", {"keySn": SN}, tag="copied"),
        control("keyPadFinalSubmit", {"commitok": "5"}, tag="submit-failed"),
    ]
    for command in family:
        bridge.run_command(peer, command)
        assert reports(bridge, peer, 921, "3,1") == [("keyPadMultipleQuestionsTest",
                                                      command["packetTag"])]
        # the pause has a slot of its own, whatever its "baseId"
        bridge.run_command(peer, control("pauseKeyPadMultipleQuestions", tag="paused"))
        bridge.run_command(peer, control("pauseKeyPadMultipleQuestions", tag="bad", base_id="1"))
        assert reports(bridge, peer, 928, "1") == [("pauseKeyPadMultipleQuestions",
                                                    command["packetTag"])]


def ack(fun, tag, state="1", base_id=1):
    return compact({"baseId": base_id, "fun": fun, "infos": {"state": state}, "packetTag": tag})


ACKNOWLEDGED = [
    (exam(TEST, [q()], tag="e1", base_id=1, display_mode=0), [ack("keyPadMultipleQuestionsTest", "e1")]),
    (exam(COURSE, [q(course="1")], tag="e2", base_id=1, display_mode=2),
     [ack("keyPadMultipleQuestionsCourse", "e2")]),
    (exam(KINDS["Subjective"][1], [{L1: "s", "toplimit": "1"}], tag="e3", base_id=1),
     [ack("keyPadMultipleQuestionsSubjective", "e3")]),
    (control("okKeyPadMultipleQuestions", [], tag="o", base_id=1), [ack("okKeyPadMultipleQuestions", "o")]),
    (control("copyKeyPadMultipleQuestions", {"keySn": SN}, tag="c", base_id=1),
     [ack("copyKeyPadMultipleQuestions", "c")]),
]


@pytest.mark.parametrize("command,texts", ACKNOWLEDGED, ids=case_ids(ACKNOWLEDGED))
def test_the_station_acknowledges_with_the_family_tag(station, command, texts):
    bridge, peer = station
    with answering(bridge):
        assert bridge.exchange(peer, command) == texts
        # the pause is acknowledged with the family's tag, not its own
        paused = bridge.exchange(peer, control("pauseKeyPadMultipleQuestions", tag="p", base_id=1))
    assert paused == [ack("pauseKeyPadMultipleQuestions", command["packetTag"])]
