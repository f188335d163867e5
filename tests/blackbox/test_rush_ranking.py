"""Rush answers through the real process: parked while collecting, released
as one batch in answer-time order about a second after the first, sent at
once after the release, collected afresh after each start of the rush answer
(a keypad's start report or the base station's acknowledgement), and dropped
at shutdown."""

import time

from harness import compact

KEYPADS = ["1000000001", "1000000002", "1000000003"]
WINDOW = 1.0
# Far below the next thing a wrong release could wait for (a second window).
LATE = 1.8


def rush(key_sn, time_text, tag="0"):
    return compact({"baseId": 1, "fun": "answerRushAnswer",
                    "infos": {"keyBattery": "9", "keyNS": "0", "keySn": key_sn, "keyValue": "A", "time": time_text},
                    "packetTag": tag})


def answer(bridge, key_sn, time_):
    bridge.sim.inject_key(1, key_sn, time_, 13, 0, "0,A,0,9,0")


def receive(peer, count, timeout=3.0):
    texts = [peer.recv(timeout) for _ in range(count)]
    return texts, time.monotonic()


def test_ranked_batch_then_at_once_then_a_new_window_after_a_keypad_start(bridge):
    peer = bridge.connect()
    bridge.answered(peer)
    bridge.sim.answering(False)

    first = time.monotonic()
    for key_sn, t in zip(KEYPADS, (2.5, 1.25, 3.0)):
        answer(bridge, key_sn, t)
    assert bridge.answered(peer) == [], "parked while collecting"
    batch, released = receive(peer, 3)
    assert batch == [rush(KEYPADS[1], "1.250"), rush(KEYPADS[0], "2.500"), rush(KEYPADS[2], "3.000")]
    assert WINDOW <= released - first < LATE

    answer(bridge, KEYPADS[0], 0.5)
    assert bridge.answered(peer) == [rush(KEYPADS[0], "0.500")], "after the release: at once"

    bridge.sim.inject_vote(1, 302, f"13,{KEYPADS[2]},2")
    answer(bridge, KEYPADS[1], 0.75)
    answer(bridge, KEYPADS[2], 0.75)
    assert bridge.answered(peer) == [
        compact({"baseId": 1, "fun": "startRushAnswer", "infos": {"keySn": KEYPADS[2], "state": "OK"}, "packetTag": "0"})]
    batch, _ = receive(peer, 2)
    assert sorted(batch) == sorted([rush(KEYPADS[1], "0.750"), rush(KEYPADS[2], "0.750")]), "equal times both go"
    peer.expect_silence(0.3)


def test_a_reset_half_way_through_a_window_opens_a_full_one_for_the_new_question(bridge):
    peer = bridge.connect()
    bridge.answered(peer)
    bridge.sim.answering(False)

    answer(bridge, KEYPADS[0], 1.0)
    bridge.answered(peer)
    time.sleep(WINDOW / 2)
    bridge.sim.inject_param(1, 914, "1")  # the base station acknowledges a new rush question
    reset_at = time.monotonic()
    answer(bridge, KEYPADS[1], 2.0)
    assert bridge.answered(peer) == [
        compact({"baseId": 1, "fun": "startRushAnswer", "infos": {"state": "1"}, "packetTag": "0"})]
    batch, released = receive(peer, 1)
    assert batch == [rush(KEYPADS[1], "2.000")], "the old question's answer is gone"
    assert WINDOW <= released - reset_at < LATE
    peer.expect_silence(0.3)


def test_parked_answers_are_dropped_at_shutdown(bridge):
    peer = bridge.connect()
    bridge.answered(peer)
    answer(bridge, KEYPADS[0], 1.0)
    bridge.answered(peer)
    bridge.console("exit")
    bridge.wait_output("Exit Thread_KeyTimer")
    assert bridge.wait_exit() == 0
    texts = []
    try:
        while True:
            texts.append(peer.recv(1.0))
    except Exception:
        pass
    assert not [t for t in texts if "answerRushAnswer" in t]
    assert "answerRushAnswer" not in bridge.traffic_log()
