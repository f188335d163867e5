"""Peers that try to exhaust the bridge: deep nesting, huge lists, secrets in
odd shapes. Each is refused or contained, and the bridge goes on serving
everybody else."""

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


# --------------------------------------------------------------- secrets


@pytest.mark.parametrize("params", [
    ["s3cret-A"],
    {"Value": "s3cret-A", "value": "1"},
    "s3cret-A",
    {"value": {"deeper": ["s3cret-A"]}},
])
def test_every_text_in_the_params_of_a_secret_command_is_masked(bridge, peer, params):
    command = {"fun": "writeKeyboardLoginPW", "baseId": 1, "packetTag": "sec", "params": params}
    bridge.run_command(peer, command)
    log = bridge.traffic_log()
    assert "s3cret-A" not in log
    assert "[WS_Rx]" + compact(dict(command, params=masked(params))) + "\n" in log


def masked(value):
    if isinstance(value, dict):
        return {k: masked(v) for k, v in value.items()}
    if isinstance(value, list):
        return [masked(v) for v in value]
    return "***"


def test_a_key_given_twice_does_not_leak_its_first_value(bridge, peer):
    text = ('{"fun":"checkVotePassWord","baseId":1,"packetTag":"sec",'
            '"params":{"value":"s3cret-B"},"params":{"value":"2"}}')
    bridge.run_command(peer, text)
    log = bridge.traffic_log()
    assert "s3cret-B" not in log
    assert "[WS_Rx]" + compact({"baseId": 1, "fun": "checkVotePassWord", "packetTag": "sec",
                                "params": {"value": "***"}}) + "\n" in log
