"""Peer connections in the server role: greetings and the intake of frames."""

import pytest

from harness import client_bridge, compact, error_event, wait_until

BASES = [{"id": 3, "sn": "2100000003", "model": "VX-B300", "version": "V1.0"},
         {"id": 1, "sn": "2100000001", "model": "VX-B200", "version": "V4.2.0"}]


GREETING = compact({"fun": "getSdkVer", "infos": {"value": "VX_SDK_V4 4.2.0 (simulated)"},
                    "packetTag": "0"})


def connect_base(base):
    return compact({"baseId": base["id"], "baseSn": base["sn"], "fun": "connectBase",
                    "infos": {"baseMode": base["model"], "baseVer": base["version"],
                              "value": "OK"}, "packetTag": "0"})


# --------------------------------------------------------------- greetings


def test_the_first_client_gets_only_the_sdk_version(bridge):
    peer = bridge.connect()
    assert peer.recv() == GREETING
    peer.expect_silence(0.5)


def test_later_clients_get_every_connected_base_station_in_order(bridge):
    bridge.sim.set_state(bases=BASES)
    first = bridge.connect()
    first.recv()
    for leave_first in (False, True):
        if leave_first:
            first.close()
        later = bridge.connect()
        assert [later.recv() for _ in range(3)] == [GREETING] + [
            connect_base(b) for b in BASES]
        later.expect_silence(0.3)
        later.close()
    # the debug line ends with the last event sent
    expected = connect_base(BASES[-1])
    wait_until(lambda: sum(l.startswith("新的客户端连接：") and l.endswith(expected)
                           for l in bridge.output_lines()) == 2, what="the debug lines")


def test_no_base_station_means_no_connect_base_event(bridge):
    bridge.sim.set_state(bases=[])
    bridge.connect().recv()
    later = bridge.connect()
    assert later.recv() == GREETING
    later.expect_silence(0.5)


def test_connections_are_logged_with_the_peer_address(bridge):
    peer = bridge.connect()
    peer.recv()
    port = peer.ws.local_address[1]
    wait_until(lambda: f"新的客户端连接:127.0.0.1-{port}" in bridge.traffic_log(),
               what="connection line")
    peer.close()
    wait_until(lambda: f"客户端断开连接:127.0.0.1-{port}" in bridge.traffic_log(),
               what="disconnection line")
    bridge.wait_output(f"客户端断开连接： 127.0.0.1 {port}")


# --------------------------------------------------------------- intake


@pytest.mark.parametrize("frame", [
    "not json", "null", "[1,2]", "42", '"fun"', '{"baseId":1,"packetTag":"5"}', '{"fun":null}',
    '{"fun":"heartBeat","baseSnList":"2100000001"}', '{"fun":"heartBeat","baseSnList":{"a":"b"}}',
    '{"fun":"heartBeat"',
])
def test_an_unusable_frame_gets_exactly_one_10001_error(peer, frame):
    peer.send(frame)
    assert peer.recv() == error_event("10001")
    peer.expect_silence(0.3)


def test_a_binary_frame_gets_nothing(bridge, peer):
    peer.send(b"\x01{\"fun\":\"heartBeat\"}")
    peer.send("x")  # frames are taken in order: its error comes first if the binary got none
    assert peer.recv() == error_event("10001")
    bridge.wait_output("收到客户端消息：")


# What a terminal would take as commands: clear, title, bell, an 8-bit CSI.
CONTROLS = b"\x1b[2J\x1b]0;owned\x07\r\n\xc2\x9b\\"
CONTROLS_SHOWN = "\\x1b[2J\\x1b]0;owned\\x07\\x0d\\x0a\\xc2\\x9b\\x5c"
SHOWN = 256  # bytes of a binary message shown


def binary_lines(bridge, prefix):
    return [l for l in bridge.output_lines() if l.startswith(prefix)]


def test_a_binary_frame_is_shown_escaped_and_cut_with_its_length(bridge, peer):
    big = CONTROLS + b"x" * (3 * 1024 * 1024)
    peer.send(big)
    peer.send(CONTROLS)
    peer.barrier()
    prefix = "收到客户端消息： 127.0.0.1 : %d :   " % peer.ws.local_address[1]
    wait_until(lambda: len(binary_lines(bridge, prefix)) == 2, what="the two lines")
    cut, whole = binary_lines(bridge, prefix)
    shown_x = SHOWN - len(CONTROLS)
    assert cut == prefix + CONTROLS_SHOWN + "x" * shown_x + "... (%d bytes)" % len(big)
    assert whole == prefix + CONTROLS_SHOWN + " (%d bytes)" % len(CONTROLS)
    assert not any("\x1b" in l or "\x07" in l for l in bridge.output_lines())


def test_the_client_role_shows_the_servers_binary_frame_up_to_its_zero(make_bridge, server):
    srv = server().start()
    bridge = client_bridge(make_bridge, srv.port)
    srv.next_message()  # the greeting
    srv.send(0, CONTROLS + b"\x00after the zero")
    prefix = "收到服务端消息： "
    wait_until(lambda: binary_lines(bridge, prefix), what="the line")
    assert binary_lines(bridge, prefix) == [prefix + CONTROLS_SHOWN + " (%d bytes)" % len(CONTROLS)]


def rx_lines(bridge):
    return [l.split(" ", 2)[2][len("[WS_Rx]"):] for l in bridge.traffic_log().splitlines()
            if " [WS_Rx]" in l]


def test_a_command_is_queued_as_received(bridge, peer):
    frame = '{ "fun" : "heartBeat", "packetTag":"a", "baseSnList": null }'
    peer.send(frame)
    assert peer.barrier() == [compact({"fun": "heartBeat", "packetTag": "a"})]
    assert frame in rx_lines(bridge)


def test_base_sn_list_makes_one_command_per_base_station(bridge, peer):
    peer.send({"fun": "heartBeat", "packetTag": "t", "baseSn": "old",
               "baseSnList": ["2100000001", "2100000003"]})
    assert peer.barrier() == [compact({"fun": "heartBeat", "packetTag": "t"})] * 2
    assert rx_lines(bridge)[:2] == [
        compact({"baseSn": "2100000001", "fun": "heartBeat", "packetTag": "t"}),
        compact({"baseSn": "2100000003", "fun": "heartBeat", "packetTag": "t"})]


def test_a_bad_element_of_base_sn_list_stops_the_split(bridge, peer):
    peer.send({"fun": "heartBeat", "packetTag": "t", "baseSnList": ["A", 7, "B"]})
    # the intake's error and the dispatcher's answer may come in either order
    assert sorted(peer.barrier()) == sorted([error_event("10001"),
                                             compact({"fun": "heartBeat", "packetTag": "t"})])
    assert compact({"baseSn": "A", "fun": "heartBeat", "packetTag": "t"}) in rx_lines(bridge)
    assert not any('"baseSn":"B"' in l for l in rx_lines(bridge))


@pytest.mark.parametrize("empty", [[], {}])
def test_an_empty_base_sn_list_queues_nothing(peer, empty):
    peer.send({"fun": "heartBeat", "packetTag": "t", "baseSnList": empty})
    assert peer.barrier() == []
