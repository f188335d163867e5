"""Peers that try to exhaust the bridge: deep nesting, huge frames and lists,
readers that stop, foreign web pages, secrets in odd shapes. Each is refused
or contained, and the bridge goes on serving everybody else."""

import asyncio

import pytest
import websockets

from harness import (client_bridge, compact, error_event, memory_mib, open_websocket,
                     origin_accepted, sanitized, wait_until)

MiB = 1 << 20
MAX_MESSAGE = 4 * MiB      # largest incoming message
MAX_UNSENT = 64 * MiB      # unsent bytes a reader may leave behind
MAX_HELD = 64 * MiB        # event texts held while no client is connected


def deep(levels):
    return "[" * levels + "]" * levels


def still_serves(bridge):
    """A fresh client is greeted and answered."""
    fresh = bridge.connect()
    assert fresh.recv_json()["fun"] == "getSdkVer"
    fresh.barrier()
    fresh.close()


def logged(bridge, text):
    """Whether the traffic log holds text; it rolls over at 20 MB while many
    events go out, so every file counts."""
    return any(text in log.read_text("utf-8", "replace")
               for log in bridge.log_dir.glob("WS_Log.log*"))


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
    serials = [str(2100000000 + i) for i in range(1024)]  # the longest taken
    peer.send({"fun": "heartBeat", "packetTag": "many", "baseSnList": serials})
    # the main thread is free at once: a new client is greeted meanwhile
    other = bridge.connect()
    assert other.recv_json()["fun"] == "getSdkVer"
    answer = compact({"fun": "heartBeat", "packetTag": "many"})
    assert peer.barrier() == [answer] * len(serials)
    other.barrier()  # it gets the answers sent after it came, then its own


# --------------------------------------------------------------- message size


def close_code_of(send):
    """The close code the bridge sent when send() ran into a closed connection."""
    try:
        send()
    except websockets.ConnectionClosed as closed:
        return closed.rcvd.code if closed.rcvd else None
    raise AssertionError("the connection stayed open")


@pytest.mark.parametrize("how", ["one frame", "fragments"])
def test_a_message_over_the_limit_closes_that_connection_with_1009(bridge, peer, how):
    big = '{"fun":"heartBeat","packetTag":"' + "x" * (16 * MiB) + '"}'
    if how == "one frame":
        message = big
    else:  # frames under the limit that add up to more
        message = [big[i:i + MiB] for i in range(0, 5 * MiB, MiB)]
    base_rss = memory_mib(bridge, "VmRSS")

    def send():
        peer.send(message)
        peer.recv()

    assert close_code_of(send) == 1009
    if not sanitized(bridge):  # the frame was refused, not taken in first
        assert memory_mib(bridge, "VmHWM") - base_rss < 16
    still_serves(bridge)


def test_a_message_just_under_the_limit_is_taken(bridge, peer):
    tag = "x" * (MAX_MESSAGE - 100)
    peer.send({"fun": "heartBeat", "packetTag": tag})
    assert peer.recv() == compact({"fun": "heartBeat", "packetTag": tag})


def test_the_client_role_refuses_a_message_over_the_limit(make_bridge, server):
    srv = server().start()
    client_bridge(make_bridge, srv.port)
    srv.next_message()  # the greeting
    srv.next_message()  # the base station
    try:  # the bridge reads the rest of it, to discard it, and answers with its close
        srv.send(0, "x" * (MAX_MESSAGE + 1))
    except websockets.ConnectionClosed:
        pass
    assert srv.next_close()[:2] == (0, 1009)


# --------------------------------------------------------------- slow readers

EVENT_DATA = "x" * (16 * 1024)
BATCH = 500  # 8 MiB of events
# Enough to pass what a reader may leave unsent and what the sockets buffer;
# four times that where the bridge's memory is measured (no sanitizer).
DROPPING_BATCHES = 12
MEASURED_BATCHES = 32


def slow_reader_event(tag="0"):
    return compact({"baseId": 1, "fun": "writeKeyboardPauseSleep", "infos": {"value": EVENT_DATA},
                    "packetTag": tag})


def test_a_reader_that_stops_is_dropped_while_the_others_are_served(bridge):
    """One client stops reading while events flow; another reads them all.
    The test injects a batch only once the reading client has taken all but
    the last one, so that no event is held back for it."""
    event = slow_reader_event()
    url = f"ws://127.0.0.1:{bridge.port}"
    measured = not sanitized(bridge)
    batches = MEASURED_BATCHES if measured else DROPPING_BATCHES
    base_rss = memory_mib(bridge, "VmRSS")
    dropped = None  # the start of the line that says the reader was dropped

    async def scenario():
        # websockets stops reading the socket once one message waits
        slow = await open_websocket(url, max_queue=1, read_limit=1 << 12)
        await slow.recv()
        fast = await open_websocket(url)
        await fast.recv()
        await fast.recv()  # the base station of a later client
        loop = asyncio.get_running_loop()
        received = 0

        async def inject():
            for k in range(batches):
                while received < (k - 1) * BATCH:
                    await asyncio.sleep(0.005)
                await loop.run_in_executor(
                    None, lambda: bridge.sim.inject_param(1, 53, EVENT_DATA, count=BATCH))

        async def read_fast():
            nonlocal received
            while received < BATCH * batches:
                text = await asyncio.wait_for(fast.recv(), 30)
                assert text == event
                received += 1
            # its own commands are still answered
            await fast.send(compact({"fun": "heartBeat", "packetTag": "still"}))
            return await asyncio.wait_for(fast.recv(), 10)

        async def drain_slow():
            nonlocal dropped
            dropped = f"Closing 127.0.0.1-{slow.local_address[1]} (too slow:"
            for _ in range(6000):
                if any(dropped in line for line in bridge.output_lines()):
                    break
                await asyncio.sleep(0.01)
            else:
                raise AssertionError("the reader that stopped was not dropped")
            # logged before it is printed; looked for now, before the rest of
            # the events roll it out of the log
            assert logged(bridge, dropped)
            taken = 0
            try:
                while True:
                    assert await asyncio.wait_for(slow.recv(), 30) == event
                    taken += 1
            except websockets.ConnectionClosed as closed:
                return taken, closed.rcvd

        _, answer, (taken, close) = await asyncio.gather(inject(), read_fast(), drain_slow())
        await fast.close()
        return answer, taken, close

    answer, taken, close = bridge._loop.run_until_complete(asyncio.wait_for(scenario(), 120))
    assert answer == compact({"fun": "heartBeat", "packetTag": "still"})
    assert (close.code, close.reason) == (1008, "too slow")
    # it gets what was unsent when it was dropped, never the rest
    assert MAX_UNSENT / len(event) < taken < BATCH * batches
    if measured:
        # the dropped reader's unsent bytes, the events on their way, room to
        # spare; without the bound that reader alone would hold most of 256 MiB
        assert memory_mib(bridge, "VmHWM") - base_rss < 2.5 * MAX_UNSENT / MiB
    still_serves(bridge)


def test_the_client_role_drops_a_server_that_stops_reading(make_bridge, server):
    srv = server(read=False, max_queue=1, read_limit=1 << 12).start()
    bridge = client_bridge(make_bridge, srv.port)
    wait_until(lambda: srv.connections, what="the bridge to connect")
    for _ in range(DROPPING_BATCHES):
        bridge.sim.inject_param(1, 53, EVENT_DATA, count=BATCH)
    bridge.wait_output(f"Closing ws://127.0.0.1:{srv.port} (too slow:", timeout=60)
    srv.resume_reading()
    index, code, reason = srv.next_close(timeout=20)
    assert (index, code, reason) == (0, 1008, "too slow")
    assert logged(bridge, f"Closing ws://127.0.0.1:{srv.port} (too slow:")


def test_events_held_without_a_client_are_bounded_oldest_dropped_first(bridge):
    """Eleven batches of 100 events of 64 KiB, each batch its own letter, wait
    for a client; 64 MiB hold all but the 78 oldest."""
    def event(letter):
        return compact({"baseId": 1, "fun": "writeKeyboardPauseSleep",
                        "infos": {"value": letter * (64 * 1024)}, "packetTag": "0"})

    letters = "abcdefghijk"
    for letter in letters:
        bridge.sim.inject_param(1, 53, letter * (64 * 1024), count=100)
    bridge.sim.sync()
    kept = MAX_HELD // len(event("a"))
    dropped = 100 * len(letters) - kept
    assert dropped == 78
    peer = bridge.connect()
    assert peer.recv_json()["fun"] == "getSdkVer"
    # the first batch lost its oldest 78; the next batches follow whole
    assert [peer.recv() for _ in range(100 - dropped + 1)] == [event("a")] * (100 - dropped) + [event("b")]
    line = f"Dropped the {dropped} oldest held events (more than 64 MiB waited)"
    bridge.wait_output(line)
    wait_until(lambda: logged(bridge, line), what="the line in the traffic log")


# --------------------------------------------------------------- origins

ALLOWED = "http://localhost:8080, https://app.example"


def origin_refused(bridge, origin):
    return not origin_accepted(bridge, origin)


@pytest.mark.parametrize("source", ["config", "command line"])
def test_allowed_origins_refuse_other_browser_pages(make_bridge, source):
    if source == "config":
        bridge = make_bridge(config={"allowedOrigins": ALLOWED})
    else:
        bridge = make_bridge(config={"allowedOrigins": "http://other.example"},
                             args=["-allowedOrigins", ALLOWED])
    assert not origin_refused(bridge, "http://localhost:8080")
    assert not origin_refused(bridge, "https://APP.example")
    assert origin_refused(bridge, "http://evil.example")
    assert origin_refused(bridge, "null")
    bridge.wait_output("Refused a connection from origin http://evil.example")
    still_serves(bridge)  # a program sends no Origin


def test_an_unquoted_list_in_config_ini_is_read_whole(make_bridge):
    bridge = make_bridge(config={"allowedOrigins": "http://a.example,http://b.example"})
    assert not origin_refused(bridge, "http://b.example")
    assert origin_refused(bridge, "http://c.example")


def test_without_allowed_origins_every_page_may_connect(bridge):
    assert not origin_refused(bridge, "http://evil.example")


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
