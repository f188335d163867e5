"""The protocol reference (docs/PROTOCOL.md) as the black-box tests read it:
its example exchanges, its command rows with their funIds and ranges, and a
player that runs an exchange against the bridge and the simulated SDK.

The notation is the one the reference's section "Reading this page" gives;
a line or a range item that does not follow it fails the parse, so the
reference cannot drift into a form the tests skip."""

import asyncio
import json
import re
from dataclasses import dataclass, field
from pathlib import Path

from harness import error_event

REFERENCE = Path(__file__).resolve().parents[2] / "docs" / "PROTOCOL.md"

NO_ANSWER = "(no answer)"


class ReferenceFormatError(AssertionError):
    pass


# --------------------------------------------------------------------- exchanges


@dataclass
class Step:
    """One `->` line, or a run of `sim` lines, and the `<-` lines after it."""
    line: int
    kind: str  # "send" or "sim"
    actions: list
    expected: list = field(default_factory=list)
    silent: bool = False  # "<- (no answer)" was given


@dataclass
class Exchange:
    line: int
    section: str
    settings: dict
    steps: list

    def sends(self, fun):
        """Index of the first step that sends a command named fun, or None."""
        for index, step in enumerate(self.steps):
            if step.kind == "send" and json.loads(step.actions[0]).get("fun") == fun:
                return index
        return None

    @property
    def name(self):
        first = next((s for s in self.steps if s.kind == "send"), None)
        fun = json.loads(first.actions[0]).get("fun", "frame") if first else "sim"
        return f"line{self.line}-{fun}"


def _fail(number, text, why):
    raise ReferenceFormatError(f"{REFERENCE.name} line {number}: {why}: {text!r}")


def _parse_block(number, lines, section):
    settings, steps = {}, []
    for offset, text in enumerate(lines, start=1):
        at = number + offset
        if text.startswith("# settings:"):
            if steps:
                _fail(at, text, "settings must come before the first step")
            for item in text[len("# settings:"):].split():
                key, _, value = item.partition("=")
                settings[key] = value
        elif text.startswith("#") or not text.strip():
            continue
        elif text.startswith("-> "):
            json.loads(text[3:])  # a command must be JSON
            steps.append(Step(at, "send", [text[3:]]))
        elif text.startswith("sim "):
            json.loads(text[4:])
            last = steps[-1] if steps else None
            if last and last.kind == "sim" and not last.expected and not last.silent:
                last.actions.append(text[4:])
            else:
                steps.append(Step(at, "sim", [text[4:]]))
        elif text.startswith("<- "):
            if not steps:
                _fail(at, text, "an event before any step")
            step = steps[-1]
            if text[3:] == NO_ANSWER:
                if step.expected or step.silent:
                    _fail(at, text, "no answer after answers")
                step.silent = True
            else:
                if step.silent:
                    _fail(at, text, "an answer after no answer")
                step.expected.append(text[3:])
        else:
            _fail(at, text, "not a line of an exchange")
    for step in steps:
        if step.kind == "send" and not step.expected and not step.silent:
            _fail(step.line, step.actions[0], "a command needs its answers or <- (no answer)")
    return Exchange(number, section, settings, steps)


def exchanges(text=None):
    """Every ```exchange block of the reference, in order."""
    lines = (text if text is not None else REFERENCE.read_text("utf-8")).splitlines()
    found, section, index = [], "", 0
    while index < len(lines):
        line = lines[index]
        if line.startswith("## "):
            section = line[3:]
        if line.strip() == "```exchange":
            end = index + 1
            while end < len(lines) and lines[end].strip() != "```":
                end += 1
            if end == len(lines):
                _fail(index + 1, line, "an exchange that is not closed")
            found.append(_parse_block(index + 1, lines[index + 1:end], section))
            index = end
        index += 1
    return found


# --------------------------------------------------------------------- command rows


@dataclass
class CommandRow:
    line: int
    name: str
    fun_id: str
    range: str


def command_rows(text=None):
    """The rows of the section "Commands": name, funId and range cell."""
    lines = (text if text is not None else REFERENCE.read_text("utf-8")).splitlines()
    rows, in_section, columns = [], False, None
    for number, line in enumerate(lines, start=1):
        if line.startswith("## "):
            in_section = line == "## Commands"
            continue
        if not in_section or not line.startswith("|"):
            columns = None if not line.startswith("|") else columns
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if cells[0] == "command":
            columns = {name: i for i, name in enumerate(cells)}
            continue
        if columns is None or set(cells[0]) <= {"-"}:
            continue
        if len(cells) != len(columns):
            _fail(number, line, "a row with the wrong number of cells")
        rows.append(CommandRow(number, cells[0].strip("`"), cells[columns["funId"]],
                               cells[columns["range"]]))
    return rows


# --------------------------------------------------------------------- ranges

_ITEM = re.compile(
    r"^`(?P<path>[^`]+)` (?:(?P<measure>length|count) )?"
    r"(?:(?P<lo>-?\d+)\.\.(?:(?P<hi>-?\d+)|`(?P<hi_key>[^`]+)`)(?P<low8> of the low 8 bits)?"
    r"|(?P<bits>\d+) bits(?P<hex>, hexadecimal)?)"
    r"(?P<number>, number)?$")


@dataclass
class RangeItem:
    text: str
    path: str
    measure: str  # "value", "length" or "count"
    lo: int = None
    hi: int = None
    hi_key: str = None
    low8: bool = False
    bits: int = None
    hexadecimal: bool = False
    number: bool = False


def range_items(row):
    if row.range == "—":
        return []
    items = []
    for text in row.range.split(";"):
        text = text.strip()
        match = _ITEM.match(text)
        if not match:
            _fail(row.line, text, f"a range item of {row.name} that is not in the notation")
        g = match.groupdict()
        items.append(RangeItem(
            text, g["path"], g["measure"] or "value",
            lo=int(g["lo"]) if g["lo"] is not None else None,
            hi=int(g["hi"]) if g["hi"] is not None else None,
            hi_key=g["hi_key"], low8=bool(g["low8"]),
            bits=int(g["bits"]) if g["bits"] else None,
            hexadecimal=bool(g["hex"]), number=bool(g["number"])))
    return items


def _holder(command, path):
    """The object holding the last key of path, and that key."""
    parts = path.split(".")
    node = command if parts[0].startswith("params") else command.setdefault("params", {})
    for part in parts[:-1]:
        if part.endswith("[]"):
            node = node[part[:-2]][0]
        else:
            node = node[part]
    return node, parts[-1]


def read_value(command, path):
    node, key = _holder(command, path)
    return node[key]


def with_value(command, item, value):
    """A copy of command with the item's member set to value (an int): a
    decimal text, a JSON number, a text of that length or that many entries."""
    changed = json.loads(json.dumps(command))
    node, key = _holder(changed, item.path)
    if item.measure == "length":
        node[key] = "a" * value
    elif item.measure == "count":
        node[key] = [json.loads(json.dumps(node[key][0])) for _ in range(value)]
    elif item.number:
        node[key] = value
    elif item.hexadecimal:
        node[key] = format(value, "X") if value >= 0 else str(value)
    else:
        node[key] = str(value)
    return changed


def cases(item, command):
    """(value, accepted) pairs: both edges and one past each; for a width, the
    widest value, one past it and -1, all accepted."""
    if item.bits is not None:
        top = (1 << item.bits) - 1
        return [(0, True), (top, True), (top + 1, True), (-1, True)]
    hi = item.hi if item.hi_key is None else int(read_value(command, item.hi_key))
    found = [(item.lo, True), (hi, True), (hi + 1, False)]
    if item.measure == "value" or item.lo > 0:
        found.append((item.lo - 1, False))
    return found


def refusal(fun_id, tag):
    """The error a row states for a value outside its range."""
    return error_event("20004", fun_id, tag)


# --------------------------------------------------------------------- player


class Player:
    """Plays the steps of an exchange on one bridge and its peer."""

    def __init__(self, bridge, peer):
        self.bridge = bridge
        self.peer = peer

    def perform(self, step, actions=None):
        for action in actions if actions is not None else step.actions:
            if step.kind == "send":
                self.peer.send(action)
            else:
                request = json.loads(action)
                self.bridge.sim.request(request.pop("op"), **request)

    def texts(self, step, actions=None, count=None):
        """Performs the step and returns the texts it brought: all that came
        until the simulated station's answers were delivered and the bridge
        had handled everything sent; and, where fewer came than the step
        expects (count, by default its stated events: rush answers are
        released later), the texts until that many have come."""
        self.perform(step, actions)
        count = len(step.expected) if count is None else count
        texts = self.bridge.answered(self.peer)
        if len(texts) < count:
            try:
                while len(texts) < count:
                    texts.append(self.peer.recv())
            except asyncio.TimeoutError:
                pass
            texts += self.bridge.answered(self.peer)
        return texts

    def play(self, step, actions=None):
        """Performs the step and checks that it brought what it states."""
        texts = self.texts(step, actions)
        assert texts == step.expected, (
            f"{REFERENCE.name} line {step.line}: {step.actions}\n"
            f"stated:   {step.expected}\nreceived: {texts}")
        return texts


def fun_and_tag(texts):
    found = []
    for text in texts:
        event = json.loads(text)
        found.append((event.get("fun"), event.get("packetTag")) if isinstance(event, dict)
                     else (text, None))
    return found


def command_text(command):
    """A command as a client writes it: compact, keys in the given order."""
    return json.dumps(command, separators=(",", ":"), ensure_ascii=False)
