"""Console commands on standard input."""

import pytest

from harness import compact

HELP = [
    "Available commands:",
    "help - Display available commands",
    "exit - Exit the program",
    "ver - App ver",
    "",  # the message "\n" itself, then its line end
    "",
    "Available parameters :",
    "-role X (WebSocket operating mode, client: client mode, server: server mode)",
    "-ip X (WebSocket IP address: effective under client mode)",
    "-port X (WebSocket communication port)",
    "-heartBeatOnOff X (WebSocket heartbeat judgment switch, not effective in server mode, "
    "1:enable heartbeat judgment, 0:disable heartbeat judgment)",
    "-heartBeat X (WebSocket heartbeat judgment interval, not effective in server mode, range: "
    "10-60 seconds; Default is [20 seconds] if not configured.)",
    "-heartBeatMode X (WebSocket heartbeat judgment mode, 1:Vornel actively sending heartbeat "
    "commands   0:Vornel passive reception of heartbeat commands)",
    "-jsonBase X (Use base station ID or base station SN in JSON commands, 0: base station ID, "
    "1: base station SN.)",
    "-logPath X (Log storage path.)",
    "-allowedOrigins X (Comma-separated web page origins that may connect in server mode, e.g. "
    "http://localhost:8080; programs that send no origin are always accepted; empty: any origin.)",
]
UNKNOWN = "Unknown command. Type 'help' for available commands."


def lines_after(bridge, command, last_text):
    """Output lines printed for console command, up to the line last_text."""
    # the last start-up line (the watchdog is off), so that none comes later
    bridge.wait_output("Exit ThreadWSTimer")
    before = len(bridge.output_lines())
    bridge.console(command)
    bridge.wait_output(last_text)
    return bridge.output_lines()[before:]


@pytest.mark.parametrize("command", ["help", "HELP", "  help  "])
def test_help_prints_its_messages_in_order(bridge, command):
    assert lines_after(bridge, command, HELP[-1]) == HELP
    assert not any("-logUpload" in line for line in HELP)


@pytest.mark.parametrize("command", ["ver", "Ver now", "ver  a\tb"])
def test_ver_prints_the_version(bridge, command):
    assert lines_after(bridge, command, "App Ver") == ["App Ver 5.1.1.46"]


# Only spaces separate words: a tab inside the first word keeps it one word.
@pytest.mark.parametrize("command", ["hello", "exitnow", "v\ter"])
def test_an_unknown_word_is_reported(bridge, command):
    assert lines_after(bridge, command, UNKNOWN) == [UNKNOWN]


def test_blank_lines_print_nothing(bridge):
    lines = lines_after(bridge, "\n   \n\nver", "App Ver")
    assert lines == ["App Ver 5.1.1.46"]


@pytest.mark.parametrize("command", ["exit", "EXIT", "Exit now"])
def test_exit_ends_with_status_0_and_frees_the_lock(make_bridge, command):
    first = make_bridge()
    first.console(command)
    assert first.wait_exit() == 0
    lines = first.output_lines()
    # The console thread says these in order; the workers and the main thread,
    # which is already stopping, may say theirs in between.
    ending = lines[lines.index("Exiting console thread..."):]
    said = [line for line in ending
            if line in ("Exiting console thread...", "Exiting program...", "quit program.")]
    assert said == ["Exiting console thread...", "Exiting program...", "quit program."]
    # the next bridge starts at once
    second = make_bridge()
    second.connect().recv()


def test_exit_stops_every_worker(make_bridge):
    bridge = make_bridge(config={"heartBeatOnOff": "1", "heartBeatMode": "1"})
    bridge.console("exit")
    assert bridge.wait_exit() == 0
    lines = bridge.output_lines()
    for message in ("Exit ThreadWSTimer", "Exit Thread_HeartBeat_Tx", "Exit Thread_KeyTimer"):
        assert message in lines
    assert not any("QThread: Destroyed while thread is still running" in l for l in lines)


def test_closed_input_keeps_the_bridge_running_until_the_json_exit(make_bridge):
    bridge = make_bridge(config={"WSExit": "1"})
    bridge.proc.stdin.close()
    peer = bridge.connect()
    peer.recv()
    peer.send({"fun": "exit", "packetTag": "bye"})
    # the answer still reaches the peer, queued just before shut-down began
    assert peer.recv() == compact({"fun": "exit", "packetTag": "bye"})
    assert bridge.wait_exit() == 0
    lines = bridge.output_lines()
    start = lines.index("Exiting QTApp thread...")
    assert lines[start:start + 3] == ["Exiting QTApp thread...", "Exiting program...",
                                     "quit program."]
    assert not any("QThread: Destroyed while thread is still running" in l for l in lines)
