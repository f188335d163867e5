"""Peers that try to exhaust the bridge: deep nesting, huge lists. Each is
refused or contained, and the bridge goes on serving everybody else."""

import pytest

from harness import compact, error_event


def deep(levels):
    return "[" * levels + "]" * levels


def still_serves(bridge):
    """A fresh client is greeted and answered."""
    fresh = bridge.connect()
    assert fresh.recv_json()["fun"] == "getSdkVer"
    fresh.barrier()
    fresh.close()


# --------------------------------------------------------------- nesting depth


@pytest.mark.parametrize("frame", [
    '{"fun":"heartBeat","packetTag":' + deep(100000) + "}",
    '{"fun":"writeBaseStationTitle","baseId":1,"packetTag":"d","params":{"value":' + deep(10000) + "}}",
    '{"fun":"writeKeyMessage","baseId":1,"packetTag":"d","params":{"value":"1"},"keySnList":'
    + deep(10000) + "}",
    '{"fun":"heartBeat","packetTag":"d","baseSnList":["2100000001","2100000003"],"x":' + deep(10000) + "}",
    '{"fun":"heartBeat","packetTag":' + deep(65) + "}",
], ids=["tag", "params", "keySnList", "beside baseSnList", "65 levels"])
def test_a_command_nested_too_deeply_is_refused_before_anything_runs(bridge, peer, frame):
    mark = bridge.sim.mark()
    peer.send(frame)
    assert peer.barrier() == [error_event("10001")]
    assert bridge.sim.calls(since=mark) == []
    assert "[[[[" not in bridge.traffic_log()  # never reached the dispatcher
    still_serves(bridge)


def test_the_deepest_allowed_command_is_carried_out(peer):
    peer.send('{"fun":"heartBeat","packetTag":"ok","x":' + deep(63) + "}")
    assert peer.barrier() == [compact({"fun": "heartBeat", "packetTag": "ok"})]


# --------------------------------------------------------------- baseSnList


def test_a_long_base_sn_list_is_split_without_holding_up_other_peers(bridge, peer):
    serials = [str(2100000000 + i) for i in range(20000)]
    peer.send({"fun": "heartBeat", "packetTag": "many", "baseSnList": serials})
    # the main thread is free at once: a new client is greeted meanwhile
    other = bridge.connect()
    assert other.recv_json()["fun"] == "getSdkVer"
    answer = compact({"fun": "heartBeat", "packetTag": "many"})
    assert peer.barrier() == [answer] * len(serials)
    other.barrier()  # it gets the answers sent after it came, then its own
