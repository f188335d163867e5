"""The send thread, the bridge's own heartbeat and the watchdog, in both roles."""

import time

import pytest

from harness import client_bridge, compact, error_event, free_port, wait_until

HEARTBEAT = compact({"fun": "heartBeat", "packetTag": "-1"})
GREETING = compact({"fun": "getSdkVer", "infos": {"value": "VX_SDK_V4 4.2.0 (simulated)"},
                    "packetTag": "0"})
CONNECT_BASE = compact({"baseId": 1, "baseSn": "2100000001", "fun": "connectBase",
                        "infos": {"baseMode": "VX-B200", "baseVer": "V4.2.0", "value": "OK"},
                        "packetTag": "0"})
ACTIVE = {"heartBeatOnOff": "1", "heartBeatMode": "1", "heartBeat": "10"}


# --------------------------------------------------------------- server role


def test_events_go_out_as_queued_and_are_logged(bridge, peer):
    peer.send("not json")
    assert peer.recv() == error_event("10001")
    wait_until(lambda: "[WS_Tx]" + error_event("10001") in bridge.traffic_log(),
               what="the [WS_Tx] line")


def test_json_base_mode_sends_events_without_base_id_unchanged(make_bridge):
    bridge = make_bridge(config={"jsonBase": "1"})
    peer = bridge.connect()
    peer.recv()
    peer.send("not json")
    assert peer.recv() == error_event("10001")
    wait_until(lambda: "json转格式异常" in bridge.traffic_log(), what="the rewrite failure")
    assert "[WS_Tx]" + error_event("10001") not in bridge.traffic_log()


def test_the_bridge_sends_heartbeats_while_the_peer_is_silent(make_bridge):
    bridge = make_bridge(config=ACTIVE)
    peer = bridge.connect()
    assert peer.recv() == GREETING
    # the first 5-second tick finds the counter below 10
    assert peer.recv(timeout=8) == HEARTBEAT


@pytest.mark.parametrize("settings", [{"heartBeatOnOff": "0", "heartBeatMode": "1"},
                                      {"heartBeatOnOff": "1", "heartBeatMode": "0"}])
def test_no_heartbeat_unless_both_settings_ask_for_it(make_bridge, settings):
    bridge = make_bridge(config=dict(ACTIVE, **settings))
    peer = bridge.connect()
    peer.recv()
    peer.expect_silence(6.5)


def test_events_wait_for_a_client_and_reach_the_next_one(make_bridge):
    """The first heartbeat is queued at about 5 s, while nobody is connected;
    the next would come at 10 s. A client that connects at 7 s gets the held
    one at once, after its greeting. The client that left before is no longer
    counted, so the event is not handed to its closed socket."""
    bridge = make_bridge(config=ACTIVE)
    started = time.monotonic()
    gone = bridge.connect()
    gone.recv()
    gone.close()
    time.sleep(max(0.0, 7.0 - (time.monotonic() - started)))
    later = bridge.connect()
    assert later.recv() == GREETING
    assert later.recv() == CONNECT_BASE  # not the first client since start
    assert later.recv(timeout=1.5) == HEARTBEAT


# --------------------------------------------------------------- client role


def test_the_client_role_greets_the_server_and_takes_its_commands(make_bridge, server):
    srv = server().start()
    bridge = client_bridge(make_bridge, srv.port)
    assert srv.next_message() == (0, GREETING)
    assert srv.next_message() == (0, CONNECT_BASE)  # every connection gets the list
    wait_until(lambda: "True" in bridge.output_lines(), what="the client manager running")
    bridge.wait_output("slotClient_connected")
    srv.send(0, "not json")
    assert srv.next_message() == (0, error_event("10001"))


def test_the_watchdog_reconnects_and_held_events_follow(make_bridge, server):
    """Nobody listens at first: the heartbeat queued at 5 s is held. The
    watchdog's reconnect at about 11 s reaches the server, which gets the
    greeting, then the held heartbeat."""
    port = free_port()
    bridge = client_bridge(make_bridge, port, **ACTIVE)
    time.sleep(6)
    srv = server(port=port).start()
    assert srv.next_message(timeout=10) == (0, GREETING)
    assert srv.next_message() == (0, CONNECT_BASE)
    assert srv.next_message(timeout=3) == (0, HEARTBEAT)
    bridge.wait_output("slotClient_connected")
