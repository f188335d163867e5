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


async def flood_list(url, bridge):
    text = big_list_command()
    clients = [await open_websocket(url) for _ in range(SCALE["list"])]
    await asyncio.gather(*(c.send(text) for c in clients))
    return clients


async def flood_idle(url, bridge):
    idle = [await open_websocket(url, max_queue=1, read_limit=1 << 12) for _ in range(SCALE["idle"])]
    sender = await open_websocket(url)
    tag = "t" * (4 * MiB - 100)
    for _ in range(17):
        try:
            await sender.send(compact({"fun": "heartBeat", "packetTag": tag}))
        except Exception:
            break
    return idle + [sender]


async def flood_exams(url, bridge):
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
    if row == "reader":
        clients = await reader(url, bridge, result)
    else:
        clients = await {"list": flood_list, "idle": flood_idle, "exams": flood_exams}[row](url, bridge)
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
    for row in sys.argv[2:] or ["list", "idle", "reader", "exams"]:
        run(row)
