"""Closes the bridge makes reach the peer as a close frame with its code and
reason, even while the peer is still sending: the connection ends only once
the peer has answered (or after a short grace), never as a reset."""

import asyncio
import base64
import os
import socket
import time

import pytest
import websockets

from harness import client_bridge, compact, open_websocket

MiB = 1 << 20
EVENT_DATA = "x" * (16 * 1024)
BATCH = 500  # 8 MiB of events
# More than a reader may leave unsent (64 MiB) plus what the sockets buffer.
DROPPING_BATCHES = 12


def heartbeat(tag):
    return compact({"fun": "heartBeat", "packetTag": tag})


async def keep_sending(ws, stop=None, count=None):
    """Sends heartbeats until the connection closes, stop is set or count
    have gone."""
    n = 0
    try:
        while not (stop and stop.is_set()) and (count is None or n < count):
            await ws.send(heartbeat(f"more-{n}"))
            n += 1
            await asyncio.sleep(0.002)
    except websockets.ConnectionClosed:
        pass


async def close_received(ws, timeout=30):
    """Reads until the connection ends; the close frame the peer got (None
    when the connection ended without one) and how long the end took."""
    try:
        while True:
            await asyncio.wait_for(ws.recv(), timeout)
    except websockets.ConnectionClosed as closed:
        started = time.monotonic()
        await asyncio.wait_for(ws.wait_closed(), timeout)
        return closed.rcvd, time.monotonic() - started


def test_an_oversized_message_from_a_peer_that_keeps_sending_gets_1009(bridge):
    """Like a browser busy sending, the peer reads only once it has sent the
    message and more after it: the bridge's close frame must still be there."""
    async def scenario():
        ws = await open_websocket(f"ws://127.0.0.1:{bridge.port}")
        await ws.recv()  # greeting
        ws.transport.pause_reading()
        try:
            await ws.send('{"fun":"heartBeat","packetTag":"' + "x" * (5 * MiB) + '"}')
            await keep_sending(ws, count=100)
        except websockets.ConnectionClosed:
            pass
        ws.transport.resume_reading()
        close, _ = await close_received(ws)
        return close

    close = bridge._loop.run_until_complete(asyncio.wait_for(scenario(), 60))
    assert close is not None, "the connection ended without the bridge's close frame"
    assert close.code == 1009 and close.reason
    fresh = bridge.connect()
    assert fresh.recv_json()["fun"] == "getSdkVer"


def test_a_stalled_reader_that_keeps_sending_gets_1008_too_slow(bridge):
    url = f"ws://127.0.0.1:{bridge.port}"
    event = compact({"baseId": 1, "fun": "writeKeyboardPauseSleep", "infos": {"value": EVENT_DATA},
                     "packetTag": "0"})

    async def scenario():
        # websockets stops reading the socket once one message waits
        slow = await open_websocket(url, max_queue=1, read_limit=1 << 12)
        await slow.recv()
        stop = asyncio.Event()
        sender = asyncio.ensure_future(keep_sending(slow, stop))
        loop = asyncio.get_running_loop()
        dropped = f"Closing 127.0.0.1-{slow.local_address[1]} (too slow:"
        for _ in range(DROPPING_BATCHES):
            await loop.run_in_executor(
                None, lambda: bridge.sim.inject_param(1, 53, EVENT_DATA, count=BATCH))
            if any(dropped in line for line in bridge.output_lines()):
                break
        await loop.run_in_executor(None, lambda: bridge.wait_output(dropped, timeout=60))
        taken = 0
        try:
            while True:
                text = await asyncio.wait_for(slow.recv(), 30)
                taken += text == event
        except websockets.ConnectionClosed as closed:
            await asyncio.wait_for(slow.wait_closed(), 30)
            stop.set()
            await sender
            return closed.rcvd, taken

    close, taken = bridge._loop.run_until_complete(asyncio.wait_for(scenario(), 180))
    assert close is not None, "the connection ended without the bridge's close frame"
    assert (close.code, close.reason) == (1008, "too slow")
    assert taken > 0  # what was unsent when it was dropped came before the close


def test_the_bridge_ends_the_connection_once_the_peer_answers(bridge, peer):
    """A peer that answers the close is not kept waiting for the grace."""
    async def scenario():
        ws = peer.ws
        await ws.send(compact({"fun": "heartBeat", "packetTag": "x" * (5 * MiB)}))
        return await close_received(ws)

    close, ending = bridge._loop.run_until_complete(asyncio.wait_for(scenario(), 60))
    assert close.code == 1009
    assert ending < 1.5  # the grace is 2 s


@pytest.mark.parametrize("how", ["console", "json"])
def test_the_bridge_closes_its_peers_with_1000_when_it_exits(make_bridge, how):
    bridge = make_bridge(config={"WSExit": "1"})
    peers = [bridge.connect() for _ in range(2)]
    for peer in peers:
        peer.recv()
    if how == "console":
        bridge.console("exit")
    else:
        peers[0].send({"fun": "exit", "packetTag": "bye"})

    async def closes():
        return await asyncio.gather(*(close_received(p.ws, 10) for p in peers))

    received = bridge._loop.run_until_complete(asyncio.wait_for(closes(), 20))
    assert [close.code if close else None for close, _ in received] == [1000, 1000]
    assert bridge.wait_exit() == 0


def test_the_client_role_closes_its_server_with_1000_at_the_console_exit(make_bridge, server):
    srv = server().start()
    bridge = client_bridge(make_bridge, srv.port)
    srv.next_message()  # the greeting
    bridge.console("exit")
    assert srv.next_close()[:2] == (0, 1000)
    assert bridge.wait_exit() == 0


def connection_descriptors(pid, local_port, remote_port):
    """The flags of each descriptor of process pid on the TCP connection
    between the two ports (on this host)."""
    with open("/proc/net/tcp") as table:
        rows = [line.split() for line in table.readlines()[1:]]
    inodes = {row[9] for row in rows if int(row[1].split(":")[1], 16) == local_port
              and int(row[2].split(":")[1], 16) == remote_port}
    flags = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            if target.startswith("socket:[") and target[8:-1] in inodes:
                with open(f"/proc/{pid}/fdinfo/{fd}") as info:
                    flags += [int(line.split()[1], 8) for line in info if line.startswith("flags:")]
        except FileNotFoundError:
            pass  # closed meanwhile
    return flags


def raw_upgrade(bridge):
    """A TCP connection to the bridge, upgraded by hand: what it sends is
    exactly what the test writes."""
    peer = socket.create_connection(("127.0.0.1", bridge.port))
    key = base64.b64encode(os.urandom(16)).decode()
    peer.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{bridge.port}\r\nUpgrade: websocket\r\n"
                  f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n").encode())
    return peer


# A masked text frame announced at 5 MiB: the bridge closes with 1009.
OVERSIZED_FRAME_HEADER = bytes([0x81, 0xFF]) + (5 * MiB).to_bytes(8, "big") + os.urandom(4)


def test_bytes_like_a_close_amid_what_the_peer_still_sends_do_not_end_the_connection(bridge):
    """The rest of the oversized frame happens to end, where the bridge reads,
    in bytes that form a close frame; the peer sends on and reads only then.
    A reset would fail its sends, and a client library that sees the failure
    drops the connection with the close frame unread."""
    peer = raw_upgrade(bridge)
    peer.sendall(OVERSIZED_FRAME_HEADER)
    time.sleep(0.3)  # the bridge has closed and reads what follows to discard it
    look_alike = bytes([0x88, 0x82, 0, 0, 0, 0]) + (1000).to_bytes(2, "big")
    peer.sendall(b"x" * 1000 + look_alike)
    for _ in range(3):
        time.sleep(0.2)
        peer.sendall(b"x" * 65536)  # no reset: this never fails
    received = b""
    peer.settimeout(10)
    try:
        while chunk := peer.recv(65536):
            received += chunk
    except ConnectionResetError:
        pass
    peer.close()
    assert close_frame_in(received), received[-40:]


def test_a_connection_held_for_its_close_is_not_inherited_by_programs_started_later(bridge):
    """While the bridge waits for a peer to answer its close, the connection
    stays open on a descriptor of the bridge's own, which closes on exec."""
    peer = raw_upgrade(bridge)
    peer.sendall(OVERSIZED_FRAME_HEADER)
    received = b""
    peer.settimeout(10)
    while not close_frame_in(received):
        received += peer.recv(65536)
    # not answered: the bridge holds the connection for its grace
    flags = connection_descriptors(bridge.proc.pid, bridge.port, peer.getsockname()[1])
    peer.close()
    assert flags, "the bridge no longer held the connection"
    assert all(f & os.O_CLOEXEC for f in flags), [oct(f) for f in flags]


def close_frame_in(received):
    """Whether the bridge's close frame (unmasked, code 1009) has arrived."""
    return bytes([0x88]) in received and (1009).to_bytes(2, "big") in received
