"""Answer-mode starts (choices, multiple choice, true/false, rush, text, number,
voice and bind): the exact requests each makes, on a whole base station or
on listed keypads, its checks in order with their error events, the slot it
writes, and the acknowledgement the base station sends back."""

import json
import subprocess

import pytest

from config_station import (shared, case_ids, error, keypads_on_line, quiet, reports,  # noqa: F401
                            station)
from harness import Bridge, compact

SN = "1000000009"


def gbk(text):
    return text.encode("gbk")


def start(fun, tag="t", base_id=5, **params):
    """A start command for base 5 with the given params (None: no "params")."""
    cmd = {"fun": fun, "packetTag": tag, "baseId": base_id}
    if params.get("params", True) is not None:
        cmd["params"] = params.get("params", {k: v for k, v in params.items() if k != "keySnList"})
    if "keySnList" in params:
        cmd["keySnList"] = params["keySnList"]
    return cmd


CHOICES = dict(optionsMode="1", secrecyMode="1", modifyMode="0", lessMode="2", options="10",
               optionalN="10")
MUL = dict(questionType="1", secrecyMode="0", modifyMode="1", questionNumber="16", options="4")
TRUE_FALSE = dict(optionsMode="3", secrecyMode="1", modifyMode="0")
RUSH = dict(rushAnswerMode="0", modifyMode="1")
TEXT = dict(optionsMode="1")
NUMBER = dict(secrecyMode="1", modifyMode="0", aswOption="3", digits="1", numMin="1.25",
              numMax="99999")
VOICE = dict(recordAudioFormat="1")
BIND = dict(bindMode="1", modifyMode="1", optionalN="14", keyValue="0")


def choice(base=5, sn=0, mode=1, modify=0, secrecy=1, less=2, count=10, choosable=10, tip=b""):
    return ("Start_Choice_Event_SN", [base, sn, mode, modify, secrecy, less, count, choosable,
                                      len(tip), tip])


def true_false(base=5, sn=0, mode=3, modify=0, secrecy=1, tip=b""):
    return ("Start_TrueFalse_Event_SN", [base, sn, mode, modify, secrecy, len(tip), tip])


def rush(base=5, sn=0, mode=0, modify=1):
    return ("Start_Rush_Answer_Event_SN", [base, sn, mode, 0, modify])


def title(base, sn, tip):
    return ("SetKeyTitleTxt2", [base, sn, 2, 1, len(tip), tip])


def text_answer(base=5, sn=0, mode=1):
    return ("Start_TextAnswer_Event_SN", [base, sn, mode, 1, 0])


def number(base=5, sn=0, code=20, modify=0, secrecy=1, digits=1, high=65530, low=12, tip=b""):
    return ("Start_Number_Event_SN", [base, sn, code, modify, secrecy, digits, high, low,
                                      len(tip), tip])


def bind(base=5, sn=0, mode=1, modify=1, optional=14, key=0, tip=b""):
    return ("Start_Sign_in_Event_SN", [base, sn, mode, modify, 0, 10, optional, key, len(tip), tip])


VALID = [
    # worked examples
    (start("startChoices", **CHOICES), [choice()]),
    (start("startMulQuestions", **MUL), [choice(mode=10, modify=1, secrecy=0, less=0, count=16,
                                                choosable=4)]),
    (start("startMulQuestions", **dict(MUL, questionType="0", questionNumber="1", options="10")),
     [choice(mode=9, modify=1, secrecy=0, less=0, count=1, choosable=10)]),
    (start("startTrueFalse", **TRUE_FALSE), [true_false()]),
    (start("startRushAnswer", **RUSH), [rush()]),
    (start("startTextAnswer", **TEXT), [text_answer()]),
    (start("startNumber", **NUMBER), [number()]),
    (start("startBind", base_id=1, **BIND), [bind(base=1)]),
    (start("startVoice", **VOICE), []),
    # test-mode substitution: only the exact text "1"
    (start("startChoices", **dict(CHOICES, optionsMode="2", testMode="1")), [choice(mode=3)]),
    (start("startChoices", **dict(CHOICES, optionsMode="2", testMode="0")), [choice(mode=2)]),
    (start("startChoices", **dict(CHOICES, optionsMode="2", testMode="01")), [choice(mode=2)]),
    (start("startChoices", **dict(CHOICES, optionsMode="2", testMode=None)), [choice(mode=2)]),
    (start("startRushAnswer", **dict(RUSH, testMode="1")), [rush(mode=6)]),
    (start("startRushAnswer", **dict(RUSH, testMode="true")), [rush()]),
    (start("startTextAnswer", **dict(TEXT, testMode="1", title="Q1")), [text_answer(mode=4)]),
    # range bounds just inside
    (start("startChoices", **dict(CHOICES, options="4", optionalN="4", lessMode="3",
                                  secrecyMode="0", modifyMode="1")),
     [choice(modify=1, secrecy=0, less=3, count=4, choosable=4)]),
    (start("startChoices", **dict(CHOICES, options="1", optionalN="1", lessMode="0")),
     [choice(less=0, count=1, choosable=1)]),
    (start("startTrueFalse", **dict(TRUE_FALSE, optionsMode="1")), [true_false(mode=1)]),
    (start("startBind", **dict(BIND, bindMode="2", modifyMode="0", optionalN="1", keyValue="15")),
     [bind(mode=2, modify=0, optional=1, key=15)]),
    (start("startNumber", **dict(NUMBER, aswOption="0", digits="0", numMin="0", numMax="65535")),
     [number(code=0, digits=0, high=65535, low=0)]),
    (start("startVoice", **dict(VOICE, recordAudioFormat="0", buttonMode="1", testMode="1",
                                submitTimes="2", recordingTimeLimit="60", tipTitle="说")), []),
    (start("startVoice", **dict(VOICE, testMode="0")), []),
    # decimal texts as atoi reads them
    (start("startChoices", **dict(CHOICES, options=" 10x", optionalN="+10")), [choice()]),
    (start("startRushAnswer", **dict(RUSH, rushAnswerMode="")), [rush()]),
    (start("startRushAnswer", **dict(RUSH, rushAnswerMode="abc")), [rush()]),
    # answer-option codes and the number limits
    (start("startNumber", **dict(NUMBER, aswOption="1")), [number(code=1)]),
    (start("startNumber", **dict(NUMBER, aswOption="2")), [number(code=2)]),
    (start("startNumber", **dict(NUMBER, digits="2", numMin="-5", numMax="3.999")),
     [number(digits=2, high=399, low=0)]),
    (start("startNumber", **dict(NUMBER, digits="2", numMin="0.29", numMax="0.29")),
     [number(digits=2, high=29, low=29)]),
    (start("startNumber", **dict(NUMBER, numMin="1.9999999999", numMax="1.9999999999")),
     [number(high=19, low=19)]),
    (start("startNumber", **dict(NUMBER, digits="0", numMin="9", numMax="9")),
     [number(digits=0, high=9, low=9)]),
    (start("startNumber", **dict(NUMBER, numMin="-inf", numMax="inf")), [number(high=65530, low=0)]),
    (start("startNumber", **dict(NUMBER, numMin="abc", numMax="0")), [number(high=0, low=0)]),
    # tip titles: GBK bytes without the NUL, the same text in every request
    (start("startChoices", **dict(CHOICES, tipTitle="第1题")), [choice(tip=gbk("第1题"))]),
    (start("startTrueFalse", **dict(TRUE_FALSE, tipTitle="")), [true_false()]),
    (start("startNumber", **dict(NUMBER, tipTitle="a" * 255)), [number(tip=b"a" * 255)]),
    (start("startBind", **dict(BIND, tipTitle="签到")), [bind(tip=gbk("签到"))]),
    (start("startMulQuestions", **dict(MUL, tipTitle=None)),
     [choice(mode=10, modify=1, secrecy=0, less=0, count=16, choosable=4)]),
    # the whole-base call, and only the low 8 bits of "baseId"
    (start("startTrueFalse", base_id=300, **TRUE_FALSE), [true_false(base=44)]),
    (start("startTrueFalse", base_id=-1, **TRUE_FALSE), [true_false(base=255)]),
    (start("startTrueFalse", base_id=2.9, **TRUE_FALSE), [true_false(base=2)]),
    (start("startTrueFalse", base_id=True, **TRUE_FALSE), [true_false(base=1)]),
    (start("startTrueFalse", base_id=4294967298, **TRUE_FALSE), [true_false(base=2)]),
    (start("startTrueFalse", base_id=None, **TRUE_FALSE), [true_false(base=0)]),
    (start("startTrueFalse", keySnList=None, **TRUE_FALSE), [true_false()]),
    (start("startTrueFalse", keySnList=[], **TRUE_FALSE), [true_false()]),
    (start("startTrueFalse", keySnList={}, **TRUE_FALSE), [true_false()]),
    # rush answer: a title request only for listed keypads
    (start("startRushAnswer", **dict(RUSH, tipTitle="抢答")), [rush()]),
    (start("startRushAnswer", keySnList=[{"keySn": SN}], **dict(RUSH, tipTitle="")),
     [rush(sn=int(SN))]),
    # a zero-padded serial is read by its value
    (start("startBind", keySnList=[{"keySn": "0012"}], **BIND), [bind(sn=12)]),
]


@pytest.mark.parametrize("cmd,calls", VALID, ids=case_ids(VALID))
def test_valid_start_makes_exactly_its_requests(station, cmd, calls):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == (calls, [])


def refused(fun_id, fun, base_id=5, **params):
    return (start(fun, tag="bad", base_id=base_id, **params), fun_id)


INVALID = [
    # wrong JSON types and missing members
    refused("F0068", "startChoices", **dict(CHOICES, optionsMode=1)),
    refused("F0068", "startChoices", params=None),
    refused("F0068", "startChoices", params=["1"]),
    refused("F0068", "startChoices", **dict(CHOICES, tipTitle=5)),
    refused("F0068", "startChoices", **dict(CHOICES, testMode=1)),
    refused("F0068", "startChoices", base_id="3", **CHOICES),
    refused("F0068", "startChoices", base_id=[1], **CHOICES),
    refused("F0111", "startMulQuestions", params=None),
    refused("F0069", "startTrueFalse", params=None),
    refused("F0070", "startRushAnswer", params=None),
    refused("F0081", "startTextAnswer", params=None),
    refused("F0081", "startTextAnswer", **dict(TEXT, title=5)),
    refused("F0071", "startNumber", params=None),
    refused("F0071", "startNumber", **dict(NUMBER, numMin=1)),
    refused("F0071", "startNumber", **{k: v for k, v in NUMBER.items() if k != "numMax"}),
    refused("F0110", "startVoice", params=None),
    refused("F0110", "startVoice", **dict(VOICE, buttonMode=1)),
    refused("F0110", "startVoice", **dict(VOICE, testMode="1", recordingTimeLimit="60")),
    refused("F0110", "startVoice", **dict(VOICE, testMode="1", submitTimes="2")),
    refused("F0110", "startVoice", **dict(VOICE, testMode="1", submitTimes=2, recordingTimeLimit="6")),
    refused("F0110", "startVoice", **dict(VOICE, tipTitle=[])),
    refused("F0110", "startVoice", base_id="0", **VOICE),
    refused("F0072", "startBind", params=None),
    # ranges just outside, and the first failing check ends the command
    refused("F0068", "startChoices", **dict(CHOICES, optionsMode="3")),
    refused("F0068", "startChoices", **dict(CHOICES, optionsMode="0")),
    refused("F0068", "startChoices", **dict(CHOICES, secrecyMode="2")),
    refused("F0068", "startChoices", **dict(CHOICES, modifyMode="-1")),
    refused("F0068", "startChoices", **{**{k: v for k, v in CHOICES.items() if k != "options"},
                                        "lessMode": "4"}),
    refused("F0068", "startChoices", **dict(CHOICES, options="11", optionalN="1")),
    refused("F0068", "startChoices", **dict(CHOICES, options="4", optionalN="5")),
    refused("F0068", "startChoices", **dict(CHOICES, optionalN="0")),
    refused("F0111", "startMulQuestions", **dict(MUL, questionType="2")),
    refused("F0111", "startMulQuestions", **dict(MUL, questionNumber="17")),
    refused("F0111", "startMulQuestions", **dict(MUL, questionNumber="0")),
    refused("F0111", "startMulQuestions", **dict(MUL, options="11")),
    refused("F0069", "startTrueFalse", **dict(TRUE_FALSE, optionsMode="0")),
    refused("F0069", "startTrueFalse", **dict(TRUE_FALSE, optionsMode="4")),
    refused("F0070", "startRushAnswer", **dict(RUSH, rushAnswerMode="1")),
    refused("F0070", "startRushAnswer", **dict(RUSH, modifyMode="2")),
    refused("F0081", "startTextAnswer", **dict(TEXT, optionsMode="2")),
    refused("F0071", "startNumber", **dict(NUMBER, aswOption="4")),
    refused("F0071", "startNumber", **dict(NUMBER, digits="3")),
    refused("F0071", "startNumber", **dict(NUMBER, digits="0", numMin="10", numMax="9")),
    refused("F0071", "startNumber", **dict(NUMBER, numMin="20", numMax="abc")),
    refused("F0110", "startVoice", **dict(VOICE, recordAudioFormat="2")),
    refused("F0072", "startBind", **dict(BIND, bindMode="3")),
    refused("F0072", "startBind", **dict(BIND, bindMode="0")),
    refused("F0072", "startBind", **dict(BIND, optionalN="15")),
    refused("F0072", "startBind", **dict(BIND, optionalN="0")),
    refused("F0072", "startBind", **dict(BIND, keyValue="16")),
    # a list that cannot be addressed by index fails at its first element
    refused("F0069", "startTrueFalse", keySnList={"a": 1}, **TRUE_FALSE),
    refused("F0069", "startTrueFalse", keySnList="123", **TRUE_FALSE),
    refused("F0069", "startTrueFalse", keySnList=[5], **TRUE_FALSE),
    refused("F0069", "startTrueFalse", keySnList=[{"keySn": 6}], **TRUE_FALSE),
    refused("F0069", "startTrueFalse", keySnList=[{}], **TRUE_FALSE),
    refused("F0110", "startVoice", keySnList=[{"keySn": 6}], **VOICE),
    # mends: a tip title longer than its length byte is refused
    refused("F0068", "startChoices", **dict(CHOICES, tipTitle="a" * 256)),
    refused("F0111", "startMulQuestions", **dict(MUL, tipTitle="标" * 128)),
    refused("F0069", "startTrueFalse", **dict(TRUE_FALSE, tipTitle="a" * 300)),
    refused("F0071", "startNumber", **dict(NUMBER, tipTitle="a" * 256)),
    refused("F0072", "startBind", **dict(BIND, tipTitle="a" * 256)),
    refused("F0070", "startRushAnswer", keySnList=[{"keySn": SN}], **dict(RUSH, tipTitle="a" * 256)),
    # mends: a serial that names no single keypad is refused, never sent as 0 or wrapped
    refused("F0068", "startChoices", keySnList=[{"keySn": "abc"}], **CHOICES),
    refused("F0111", "startMulQuestions", keySnList=[{"keySn": "-1"}], **MUL),
    refused("F0069", "startTrueFalse", keySnList=[{"keySn": "0"}], **TRUE_FALSE),
    refused("F0070", "startRushAnswer", keySnList=[{"keySn": "18446744073709551616"}], **RUSH),
    refused("F0081", "startTextAnswer", keySnList=[{"keySn": ""}], **TEXT),
    refused("F0071", "startNumber", keySnList=[{"keySn": " 12"}], **NUMBER),
    refused("F0072", "startBind", keySnList=[{"keySn": "12x"}], **BIND),
    # mend: a limit that is not a number
    refused("F0071", "startNumber", **dict(NUMBER, numMin="nan")),
    refused("F0071", "startNumber", **dict(NUMBER, numMax="NAN")),
]


@pytest.mark.parametrize("cmd,fun_id", INVALID, ids=case_ids(INVALID))
def test_invalid_start_reports_20004_and_sends_nothing(station, cmd, fun_id):
    bridge, peer = station
    assert bridge.run_command(peer, cmd) == ([], [error(fun_id, "bad")])


# Each start, its acknowledgement report and a command that fails its first check.
ACKNOWLEDGED = [
    ("startChoices", 910, dict(CHOICES, optionsMode="9")),
    ("startMulQuestions", 923, dict(MUL, questionType="5")),
    ("startTrueFalse", 912, dict(TRUE_FALSE, optionsMode="9")),
    ("startRushAnswer", 914, dict(RUSH, rushAnswerMode="9")),
    ("startTextAnswer", 924, dict(TEXT, optionsMode="9")),
    ("startNumber", 916, dict(NUMBER, secrecyMode="9")),
    ("startVoice", 922, dict(VOICE, recordAudioFormat="9")),
    ("startBind", 918, dict(BIND, bindMode="9")),
]


@pytest.mark.parametrize("fun,report,params", ACKNOWLEDGED, ids=[a[0] for a in ACKNOWLEDGED])
def test_failing_start_still_replaces_its_slot(station, fun, report, params):
    bridge, peer = station
    bridge.run_command(peer, start(fun, tag="old", params=None))
    calls, texts = bridge.run_command(peer, start(fun, tag="new", params=params))
    assert calls == [] and len(texts) == 1 and '"funId"' in texts[0]
    assert reports(bridge, peer, report, "1") == [(fun, "new")]
    # A tag that is not a text: the dispatcher's error, and the slot keeps its tag.
    for tag in (None, 7):
        cmd = start(fun, params=params)
        if tag is None:
            del cmd["packetTag"]
        else:
            cmd["packetTag"] = tag
        assert bridge.run_command(peer, cmd) == ([], [error("0", "0", code="10001")])
    assert reports(bridge, peer, report, "1") == [(fun, "new")]


@pytest.fixture(scope="module")
def comma_locale(tmp_path_factory):
    """The environment of a locale that writes decimals with a comma, built for the test."""
    folder = tmp_path_factory.mktemp("locales")
    try:
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", str(folder / "de_DE.UTF-8")],
                       capture_output=True, timeout=60)
    except OSError:
        pytest.skip("localedef is not available")
    if not (folder / "de_DE.UTF-8" / "LC_NUMERIC").exists():
        pytest.skip("no de_DE locale could be built")
    return {"LOCPATH": str(folder), "LC_ALL": "de_DE.UTF-8"}


def test_number_limits_are_read_with_a_point_in_any_locale(shared, comma_locale):
    shared.stop()  # one bridge at a time
    bridge = Bridge(env=comma_locale).start()
    try:
        peer = bridge.connect()
        peer.recv()
        bridge.sim.answering(False)
        assert bridge.run_command(peer, start("startNumber", **NUMBER)) == ([number()], [])
    finally:
        bridge.stop()


# ---------------------------------------------------------------- keypad fan-out


def test_listed_keypads_are_addressed_in_order_to_their_bases(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (3, "1000000011"), (4, "12"))
    listed = [{"keySn": "1000000011"}, {"keySn": "1000000013"}, {"keySn": "0012"}, {"keySn": "12"}]
    assert bridge.run_command(peer, start("startChoices", base_id=257, keySnList=listed,
                                          **CHOICES)) == (
        [choice(base=3, sn=1000000011), choice(base=1, sn=1000000013), choice(base=1, sn=12),
         choice(base=4, sn=12)], [])
    # every request carries the same values and tip title
    assert bridge.run_command(peer, start("startNumber", keySnList=listed[:2],
                                          **dict(NUMBER, tipTitle="数"))) == (
        [number(base=3, sn=1000000011, tip=gbk("数")), number(base=5, sn=1000000013, tip=gbk("数"))],
        [])


@pytest.mark.parametrize("second", [{"keySn": 6}, {"keySn": "abc"}, {"keySn": "0"}, "x", None])
def test_a_faulty_element_ends_the_command_after_the_earlier_requests(station, second):
    bridge, peer = station
    listed = [{"keySn": "5"}, second, {"keySn": "7"}]
    assert bridge.run_command(peer, start("startBind", tag="e", keySnList=listed, **BIND)) == (
        [bind(sn=5)], [error("F0072", "e")])


def test_rush_answer_titles_follow_each_listed_keypad_under_test_mode(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (2, "1000000011"))
    listed = [{"keySn": "1000000011"}, {"keySn": "1000000012"}, {"keySn": "1000000013"}]
    tip = gbk("抢答")
    assert bridge.run_command(peer, start("startRushAnswer", keySnList=listed,
                                          **dict(RUSH, testMode="1", tipTitle="抢答"))) == (
        [rush(base=2, sn=1000000011, mode=6), title(2, 1000000011, tip),
         rush(sn=1000000012, mode=6), title(5, 1000000012, tip),
         rush(sn=1000000013, mode=6), title(5, 1000000013, tip)], [])


def voice_refusal(key_sn, tag):
    return compact({"baseId": 0, "fun": "startVoice", "infos": {"keySn": key_sn, "state": "FAIL"},
                    "packetTag": tag})


def test_voice_refuses_only_keypads_whose_base_resolves_to_zero(quiet):
    bridge, peer = quiet
    keypads_on_line(bridge, peer, (4, "1000000011"), (0, "1000000012"))
    listed = [{"keySn": "1000000011"}, {"keySn": "01000000013"}, {"keySn": "1000000012"}]
    assert bridge.run_command(peer, start("startVoice", tag="v", base_id=0, keySnList=listed,
                                          **VOICE)) == (
        [], [voice_refusal("01000000013", "v"), voice_refusal("1000000012", "v")])
    for base_id in (2, 256):
        assert bridge.run_command(peer, start("startVoice", base_id=base_id, keySnList=listed,
                                              **VOICE)) == ([], [voice_refusal("1000000012", "t")])
    # refusals for earlier keypads stand when a later element is faulty
    assert bridge.run_command(peer, start("startVoice", tag="w", base_id=0,
                                          keySnList=[{"keySn": "x"}, {"keySn": 5}], **VOICE)) == (
        [], [voice_refusal("x", "w"), error("F0110", "w")])


# ---------------------------------------------------------------- answered


def test_a_start_is_acknowledged_with_the_commands_tag(station):
    bridge, peer = station
    bridge.sim.answering(True)
    try:
        texts = bridge.exchange(peer, start("startChoices", tag="q1", base_id=1, **CHOICES))
        assert texts == [compact({"baseId": 1, "fun": "startChoices", "infos": {"state": "1"},
                                  "packetTag": "q1"})]
        texts = bridge.exchange(peer, start("startMulQuestions", tag="q2", base_id=1, **MUL))
        assert [json.loads(t)["fun"] for t in texts] == ["startMulQuestions"]
    finally:
        bridge.sim.answering(False)
