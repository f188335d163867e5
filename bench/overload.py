"""Peak memory and another client's heartBeat wait while peers flood the
bridge. Usage (one bridge at a time; run it through /work/wt/isolated):

    python3 bench/overload.py BIN_DIR [list|idle|reader|exams ...]

list    N clients each send one 4 MiB "baseSnList" of 322,612 serials
idle    K connections that never read; one peer sends 17 heartBeats with a
        4 MiB tag (each answer goes to every client)
reader  A reads every event; B sends the 4 MiB list while the station reports
        80 MiB of events; counts what A lost
exams   C clients each pipeline 100 "startKeyPadMultipleQuestionsTest" of 200
        questions
readers 40 clients read everything while the station reports 100,000 events
        at once; counts the clients closed and the events they missed
many    the same with 1,000 clients and 2,000 events of 1 KiB
pings   8 peers each send 3,000,000 pings and never read
ping1   one peer sends 10,000,000 pings and never reads
frames  200 peers each send 3 MiB text frames, 10 each, as fast as they can

For each: RSS before, peak RSS (sampled and VmHWM), RSS some seconds after,
the worst heartBeat wait of a client that only probes."""

import asyncio
import json
import os
import sys
import threading
import time
from pathlib import Path

os.environ["TVORNEL_BIN_DIR"] = str(Path(sys.argv[1]).resolve())
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "blackbox"))
import websockets  # noqa: E402
from harness import Bridge, compact, open_websocket  # noqa: E402

MiB = 1 << 20
SCALE = {"list": 5, "idle": 20, "exams": 100}
PING = bytes([0x89, 0x80 | 125, 0, 0, 0, 0]) + b"p" * 125  # masked with a key of zeros


def rss(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.peak, self.running = pid, 0.0, True

    def run(self):
        while self.running:
            try:
                self.peak = max(self.peak, rss(self.pid))
            except OSError:
                return
            time.sleep(0.02)


def big_list_command():
    serials = [str(2100000000 + i) for i in range(322612)]
    return json.dumps({"fun": "readBaseStationNoSuchThing", "packetTag": "f", "baseSnList": serials},
                      separators=(",", ":"))


async def probe(url, stop, waits):
    ws = await open_websocket(url)
    await ws.recv()
    await ws.recv()
    n = 0
    try:
        while not stop.is_set():
            n += 1
            tag = f"probe-{n}"
            start = time.monotonic()
            await ws.send(compact({"fun": "heartBeat", "packetTag": tag}))
            expected = compact({"fun": "heartBeat", "packetTag": tag})
            while await asyncio.wait_for(ws.recv(), 120) != expected:
                pass
            waits.append(time.monotonic() - start)
            await asyncio.sleep(0.2)
    except websockets.ConnectionClosed as closed:
        # every event goes to every client: the probe too may fall behind
        waits.append(float("nan"))
        print(f"  the probe was closed: {closed.rcvd}", flush=True)
        stop.set()
        return
    await ws.close()


def closed_by_bridge(bridge, clients):
    """How many of clients the bridge said it closed, by reason."""
    reasons = {}
    for line in bridge.output_lines():
        for ws in clients:
            start = f"Closing 127.0.0.1-{ws.local_address[1]} ("
            if line.startswith(start):
                reason = line[len(start):].split(":")[0]
                reasons[reason] = reasons.get(reason, 0) + 1
    return reasons


async def flood_list(url, bridge, result):
    text = big_list_command()
    clients = [await open_websocket(url) for _ in range(SCALE["list"])]
    await asyncio.gather(*(c.send(text) for c in clients))
    return clients


async def flood_idle(url, bridge, result):
    idle = [await open_websocket(url, max_queue=1, read_limit=1 << 12) for _ in range(SCALE["idle"])]
    sender = await open_websocket(url)
    tag = "t" * (4 * MiB - 100)
    for _ in range(17):
        try:
            await sender.send(compact({"fun": "heartBeat", "packetTag": tag}))
        except Exception:
            break
    return idle + [sender]


async def flood_exams(url, bridge, result):
    questions = [{"questionLevel1Symbol": "A", "questionType": "1", "option": "4"}] * 200
    command = compact({"fun": "startKeyPadMultipleQuestionsTest", "packetTag": "x", "baseId": 1,
                       "params": {"examNo": 7, "displayMode": 1, "questions": questions}})
    clients = [await open_websocket(url) for _ in range(SCALE["exams"])]

    async def pipeline(c):
        try:
            for _ in range(100):
                await c.send(command)
        except Exception:
            pass

    await asyncio.gather(*(pipeline(c) for c in clients))
    return clients


async def flood_readers(url, bridge, result, clients_n=40, events_n=100000, size=60):
    """Every client reads every event of one burst; the closes and the
    events missed go to result."""
    clients = [await open_websocket(url) for _ in range(clients_n)]
    loop = asyncio.get_running_loop()

    async def read_all(ws):
        got = 0
        try:
            while got < events_n:
                text = await asyncio.wait_for(ws.recv(), 60)
                got += text.startswith('{"baseId":1,"fun":"writeKeyboardPauseSleep"')
        except (asyncio.TimeoutError, websockets.ConnectionClosed):
            pass
        return got

    injecting = loop.run_in_executor(
        None, lambda: bridge.sim.inject_param(1, 53, "r" * size, count=events_n))
    got = await asyncio.gather(*(read_all(c) for c in clients))
    await injecting
    result["closed"] = closed_by_bridge(bridge, clients)
    result["missed"] = clients_n * events_n - sum(got)
    return clients


async def flood_many(url, bridge, result):
    return await flood_readers(url, bridge, result, clients_n=1000, events_n=2000, size=1024)


async def flood_pings(url, bridge, result, peers_n=8, pings_n=3000000):
    """Peers that never read send pings as fast as the bridge takes them."""
    peers = [await open_websocket(url, max_queue=1, read_limit=1 << 12) for _ in range(peers_n)]
    chunk = PING * 8192

    async def flood(ws):
        ws.transport.pause_reading()
        for _ in range(pings_n // 8192):
            if ws.transport.is_closing():
                return
            ws.transport.write(chunk)
            while ws.transport.get_write_buffer_size() > 4 * MiB:
                await asyncio.sleep(0.005)

    await asyncio.gather(*(flood(ws) for ws in peers))
    result["closed"] = closed_by_bridge(bridge, peers)
    return peers


async def flood_ping1(url, bridge, result):
    return await flood_pings(url, bridge, result, peers_n=1, pings_n=10000000)


async def flood_frames(url, bridge, result, peers_n=200, frames_n=10):
    """Peers send text frames of 3 MiB (not commands) as fast as they can."""
    payload = b"x" * (3 * MiB)
    frame = bytes([0x81, 0x80 | 127]) + len(payload).to_bytes(8, "big") + bytes(4) + payload
    peers = [await open_websocket(url) for _ in range(peers_n)]

    async def flood(ws):
        for _ in range(frames_n):
            if ws.transport.is_closing():
                return
            ws.transport.write(frame)
            while ws.transport.get_write_buffer_size() > 0 and not ws.transport.is_closing():
                await asyncio.sleep(0.005)

    await asyncio.gather(*(flood(ws) for ws in peers))
    result["closed"] = closed_by_bridge(bridge, peers)
    return peers


async def reader(url, bridge, result):
    event_data = "x" * (16 * 1024)
    a = await open_websocket(url)
    await a.recv()
    b = await open_websocket(url, max_queue=1, read_limit=1 << 12)
    await a.recv()
    loop = asyncio.get_running_loop()
    batches, batch = 10, 512
    event = compact({"baseId": 1, "fun": "writeKeyboardPauseSleep", "infos": {"value": event_data},
                     "packetTag": "0"})

    async def inject():
        for _ in range(batches):
            await loop.run_in_executor(None, lambda: bridge.sim.inject_param(1, 53, event_data, count=batch))

    async def read_all():
        got, closed = 0, None
        try:
            while got < batches * batch:
                text = await asyncio.wait_for(a.recv(), 20)
                if text == event:
                    got += 1
        except asyncio.TimeoutError:
            pass
        except websockets.ConnectionClosed as e:
            closed = str(e.rcvd)
        return got, closed

    await b.send(big_list_command())
    _, (got, closed) = await asyncio.gather(inject(), read_all())
    result["lost"] = batches * batch - got
    result["closed"] = closed
    return [a, b]


async def scenario(bridge, row):
    url = f"ws://127.0.0.1:{bridge.port}"
    first = await open_websocket(url)
    await first.recv()
    stop, waits, result = asyncio.Event(), [], {}
    probing = asyncio.ensure_future(probe(url, stop, waits))
    await asyncio.sleep(0.5)
    start = time.monotonic()
    floods = {"list": flood_list, "idle": flood_idle, "exams": flood_exams, "reader": reader,
              "readers": flood_readers, "many": flood_many, "pings": flood_pings,
              "ping1": flood_ping1, "frames": flood_frames}
    clients = await floods[row](url, bridge, result)
    # the flood is over once a probe sent now is answered
    count = len(waits)
    while len(waits) < count + 2 and not stop.is_set() and time.monotonic() - start < 120:
        await asyncio.sleep(0.1)
    result["flood_s"] = time.monotonic() - start
    stop.set()
    await probing
    for c in clients:
        c.transport.abort()
    await asyncio.sleep(12)  # the slow-reader grace time, then some
    # the simulated SDK keeps its last 1000 traffic lines: roll the flood's out
    roll = await open_websocket(url)
    await roll.recv()
    await roll.recv()
    await roll.send(compact({"fun": "heartBeat", "packetTag": "r", "baseSnList": ["1"] * 500}))
    for _ in range(500):
        await asyncio.wait_for(roll.recv(), 30)
    await roll.close()
    await asyncio.sleep(2)
    result["waits"] = waits
    await first.close()
    return result


def run(row):
    bridge = Bridge().start()
    sampler = Sampler(bridge.proc.pid)
    base = rss(bridge.proc.pid)
    sampler.start()
    try:
        result = bridge._loop.run_until_complete(scenario(bridge, row))
        after = rss(bridge.proc.pid)
        hwm = rss(bridge.proc.pid, "VmHWM")
    except Exception as failure:  # the bridge may die under the flood
        result, after, hwm = {"failed": repr(failure), "waits": []}, 0.0, 0.0
    sampler.running = False
    alive = bridge.proc.poll() is None
    waits = [w for w in result.pop("waits") if w == w]
    print(f"{row}: base {base:.0f} MiB, peak {max(sampler.peak, hwm):.0f} MiB, after {after:.0f} MiB, "
          f"heartBeat worst {max(waits, default=0):.2f} s median "
          f"{sorted(waits)[len(waits) // 2] if waits else 0:.2f} s over {len(waits)}, "
          f"alive {alive}, {result}", flush=True)
    bridge.stop()


if __name__ == "__main__":
    for row in sys.argv[2:] or ["list", "idle", "reader", "exams", "readers", "many", "pings",
                                "ping1", "frames"]:
        run(row)
