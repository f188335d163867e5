"""The send thread, the bridge's own heartbeat and the watchdog, in both roles.
The timers' periods are tested on a manual clock (tests/unit/TimerThreadsTest.cpp);
here one test each runs them on the real clock."""

import time

import pytest

from harness import client_bridge, compact, error_event, free_port, wait_until

HEARTBEAT = compact({"fun": "heartBeat", "packetTag": "-1"})
GREETING = compact({"fun": "getSdkVer", "infos": {"value": "VX_SDK_V4 4.2.0 (simulated)"},
                    "packetTag": "0"})
CONNECT_BASE = compact({"baseId": 1, "baseSn": "2100000001", "fun": "connectBase",
                        "infos": {"baseMode": "VX-B200", "baseVer": "V4.2.0", "value": "OK"},
                        "packetTag": "0"})
HELD = compact({"baseId": 1, "fun": "baseStationChannelInterference", "infos": {"value": "held"},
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


def test_events_wait_for_a_client_and_reach_the_next_one(bridge):
    """A report that comes while nobody is connected is held; a client that
    connects later gets it at once, after its greeting and the connected base
    stations. The client that left
    before is no longer counted, so the event is not handed to its closed
    socket."""
    gone = bridge.connect()
    gone.recv()
    gone.close()
    bridge.wait_output("客户端断开连接")
    # The send thread's idle pause (one second, on the real clock here) ends
    # with it waiting for a peer.
    time.sleep(1.5)
    bridge.sim.inject_param(1, 9, "held")  # channel interference, no tag
    bridge.sim.sync()
    later = bridge.connect()
    assert later.recv() == GREETING
    assert later.recv() == CONNECT_BASE  # not the first client since start
    assert later.recv(timeout=1.5) == HELD


def test_an_event_queued_as_the_last_client_leaves_waits_for_the_next(bridge):
    """The send thread may still be waiting for texts for the client that has
    just left: what it takes then is held, not sent to nobody."""
    gone = bridge.connect()
    gone.recv()
    gone.close()
    bridge.wait_output("客户端断开连接")
    bridge.sim.inject_param(1, 9, "held")
    bridge.sim.sync()
    later = bridge.connect()
    assert later.recv() == GREETING
    assert later.recv() == CONNECT_BASE
    assert later.recv(timeout=1.5) == HELD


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
