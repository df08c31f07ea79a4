"""A grammar of mapping texts of every version, valid and damaged, for the differential between
the schemas and the library's reader, and the text rules that no schema can check.

Texts are built as trees of Obj (members as a list of pairs, so that a name may repeat and the
order is the text's own), lists, strings, booleans, None, ints and Raw (a token written as it is,
such as 12.0 or 1e400), then written with dump().
"""

import json
import math
import random


class Obj(list):
    """A JSON object as its list of (name, value) members, in order, repeats allowed."""


class Raw(str):
    """A JSON token written exactly as it is (also a member name, quotes included)."""


def dump(value, escaped=False, spaced=False):
    """The text of `value`; `escaped` writes every non-ASCII character as a \\u escape,
    `spaced` puts white space between the tokens."""
    comma, colon = (",\n ", " : ") if spaced else (",", ":")
    if isinstance(value, Raw):
        return str(value)
    if isinstance(value, Obj):
        return "{" + comma.join(dump_string(k, escaped) + colon + dump(v, escaped, spaced)
                                for k, v in value) + "}"
    if isinstance(value, list):
        return "[" + comma.join(dump(v, escaped, spaced) for v in value) + "]"
    if isinstance(value, str):
        return dump_string(value, escaped)
    return json.dumps(value)


def dump_string(text, escaped=False):
    if isinstance(text, Raw):
        return str(text)
    # Lone surrogates can only be written as \u escapes.
    if escaped or any(0xD800 <= ord(c) <= 0xDFFF for c in text):
        return json.dumps(text, ensure_ascii=True)
    return json.dumps(text, ensure_ascii=False)


def escaped_name(name):
    """`name` as a member name whose first letter is written as a \\u escape."""
    return Raw('"\\u%04x' % ord(name[0]) + json.dumps(name[1:])[1:])


class Grammar:
    """Draws texts from a seeded generator: the same seed gives the same texts."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def chance(self, p):
        return self.r.random() < p

    def pick(self, *choices):
        return self.r.choice(choices)

    # Identifiers drawn from a small pool, so that repeats (duplicates) happen now and then.
    def ident(self, kind):
        if self.chance(0.02):
            return ""
        if self.chance(0.02):
            return self.pick("é-ü.prt", "螺母", "a\u0000b", "\U0001F600", "tab\there", 'q"\\/')
        return f"{kind}{self.r.randrange(40)}"

    def junk(self):
        """A value of some type, for members the format does not name or a wrong type."""
        return self.pick(5, -1, 0, None, True, False, "text", [], [1, "x"], Obj(),
                         Obj([("k", 1)]), Raw("1.5"), Raw("12345678901234567890123"))

    def stamp_pair(self, members):
        """"XCADSynchroStamp" and "CEStamp", each absent, empty, a text or another type."""
        stamp = self.r.random()
        if stamp < 0.55:
            members.append(("XCADSynchroStamp", self.pick(
                "V3:QUJDREVG", "QUJDREVG", "V0XSS:QUJDREVG", "V12:QUJD", "V-1:", "x")))
        elif stamp < 0.7:
            members.append(("XCADSynchroStamp", ""))
        elif stamp < 0.75:
            members.append(("XCADSynchroStamp", self.junk()))
        ce = self.r.random()
        if ce < 0.3:
            members.append(("CEStamp", self.pick("CESv1(x'01')", "CESv1(x'4f2a91')", "c")))
        elif ce < 0.4:
            members.append(("CEStamp", ""))
        elif ce < 0.45:
            members.append(("CEStamp", self.junk()))

    def flag(self, members, name, p_present):
        if self.chance(p_present):
            members.append((name, self.r.random() < 0.5 if self.chance(0.93) else self.junk()))

    def typed(self, members, name, value, p_missing=0.04, p_wrong=0.04):
        """A mandatory member: usually of its type, sometimes missing or of another type, and
        now and then with its name written with an escape (the same name once read)."""
        roll = self.r.random()
        if roll < p_missing:
            return
        if self.chance(0.02):
            name = escaped_name(name)
        if roll < p_missing + p_wrong:
            members.append((name, self.junk()))
            return
        members.append((name, value))

    def extras(self, members):
        if self.chance(0.1):
            members.append((self.pick("Extra", "xcadid", "Tesmoid", "$schema", "RefID"),
                            self.junk()))
        if self.chance(0.03) and members:
            # A name repeated: the reader takes the first member of a name.
            name, _ = self.r.choice(members)
            members.append((name, self.junk() if self.chance(0.5) else
                            self.r.choice(members)[1]))
        if self.chance(0.2):
            self.r.shuffle(members)

    def node(self, instance, root):
        members = []
        self.typed(members, "xCADId", self.ident("i" if instance else "r"))
        self.typed(members, "TesmoId", self.ident("T"))
        if instance:
            self.typed(members, "RefId", self.ident("r"))
        self.typed(members, "IsLocal", not root if not instance else self.chance(0.5))
        self.stamp_pair(members)
        self.flag(members, "IsSetXSS", 0.6)
        if self.chance(0.4):
            members.append(("CustomData", "" if self.chance(0.2) else
                            ("rev=B" if self.chance(0.9) else self.junk())))
        if instance and self.chance(0.05):
            members.append(("Instances", self.junk()))  # ignored on an instance
        return members

    def reference(self, root):
        members = self.node(False, root)
        roll = self.r.random()
        if roll < 0.45:
            count = self.r.randrange(4)
            members.append(("Instances", [self.element(True, False) for _ in range(count)]))
        elif roll < 0.5:
            members.append(("Instances", self.pick(Obj(), None, "x", 3)))
        self.extras(members)
        return Obj(members)

    def element(self, instance, root):
        if self.chance(0.02):
            return self.pick(1, "x", None, [], True)
        if instance:
            members = self.node(True, False)
            self.extras(members)
            return Obj(members)
        return self.reference(root)

    def version_member(self, version):
        roll = self.r.random()
        if roll < 0.03:
            return Raw(f"{version}.0")
        if roll < 0.04:
            return Raw(f"{version}e0")
        if roll < 0.06:
            return str(version)
        if roll < 0.065:
            return Raw("-0")
        return version

    def document_v7(self, version):
        count = self.r.randrange(5)
        roots = [self.chance(0.7) if i == 0 else self.chance(0.06) for i in range(count)]
        references = [self.element(False, root) for root in roots]
        members = [("version", self.version_member(version))]
        roll = self.r.random()
        if roll < 0.03:
            pass  # no "References"
        elif roll < 0.06:
            members.append(("References", self.pick(Obj(), None, "x", 1)))
        else:
            members.append(("References", references))
        return members

    def named(self, prefix, value_of, count):
        members = []
        for _ in range(count):
            name = "" if self.chance(0.03) else f"{prefix}{self.r.randrange(12)}"
            members.append((name, value_of()))
        return Obj(members)

    def v6_node(self, instance):
        if self.chance(0.03):
            return self.junk()
        members = []
        self.typed(members, "TesmoId", self.ident("T"))
        if instance:
            self.typed(members, "RefId", self.ident("r"))
        self.stamp_pair(members)
        self.flag(members, "IsSetXSS", 0.3)
        if self.chance(0.1):
            # Read in later versions, ignored in version 6.
            members.append((self.pick("xCADId", "IsLocal", "CustomData", "Instances"),
                            self.junk()))
        self.extras(members)
        return Obj(members)

    def document_v6(self):
        members = [("version", self.version_member(6))]
        roll = self.r.random()
        count = self.pick(0, 1, 1, 1, 1, 2)
        if roll < 0.04:
            pass
        elif roll < 0.08:
            members.append(("References", self.pick([], None, "x")))
        else:
            members.append(("References", self.named("r", lambda: self.v6_node(False), count)))
        roll = self.r.random()
        if roll < 0.6:
            members.append(("RefInstances",
                            self.named("i", lambda: self.v6_node(True), self.r.randrange(4))))
        elif roll < 0.67:
            members.append(("RefInstances", self.pick([], None, "x", 5)))
        return members

    def text(self):
        roll = self.r.random()
        if roll < 0.01:
            return dump(self.pick([], "x", 5, None))
        if roll < 0.015:
            return "{}"
        version = self.pick(5, 6, 6, 7, 8, 9, 10, 11, 12, 12, 13)
        members = self.document_v6() if version == 6 else self.document_v7(version)
        if self.chance(0.05):
            members.append(("Extra", self.junk()))
        if self.chance(0.005):
            members.append(("Huge", Raw("1e400")))
        if self.chance(0.005):
            members.append(("Lone", "\ud800"))
        if self.chance(0.02):
            members.append(("version", self.pick(5, 6, 12, 13)))
        if self.chance(0.25):
            self.r.shuffle(members)
        return dump(Obj(members), escaped=self.chance(0.2), spaced=self.chance(0.2))


class Loaded:
    """A text as a JSON Schema validator sees it, and the text rules it breaks."""

    def __init__(self, text):
        self.broken = []  # names of the rules of the format that the text breaks
        self.repeated_names = False
        self.data = None
        self.ok = False
        try:
            self.data = json.loads(text, object_pairs_hook=self._first_wins,
                                   parse_constant=self._refuse_constant)
            self.ok = True
        except (ValueError, RecursionError):
            return
        self._scan(self.data)
        version = self.data.get("version") if isinstance(self.data, dict) else None
        if isinstance(version, float):
            self.broken.append("version written with a fraction or exponent")

    def _first_wins(self, pairs):
        # As the reader does: the first member of a name counts.
        result = {}
        for name, value in pairs:
            if name in result:
                self.repeated_names = True
                continue
            result[name] = value
        return result

    @staticmethod
    def _refuse_constant(name):
        raise ValueError(f"{name} is not JSON")

    def _scan(self, value):
        if isinstance(value, float) and math.isinf(value):
            self._note("a number out of the range of a double")
        elif isinstance(value, str):
            self._check_text(value)
        elif isinstance(value, list):
            for item in value:
                self._scan(item)
        elif isinstance(value, dict):
            for name, item in value.items():
                self._check_text(name)
                self._scan(item)

    def _check_text(self, text):
        if any(0xD800 <= ord(c) <= 0xDFFF for c in text):
            self._note("an unpaired surrogate escape")

    def _note(self, rule):
        if rule not in self.broken:
            self.broken.append(rule)


def repeated_identifiers(data):
    """True when a text repeats an identifier where the reader refuses it: two references with
    one "xCADId" or one "TesmoId", or two instances of one reference that share one. Only
    elements of the right shape count; the others make the schema refuse the text anyway."""

    def clash(nodes, keys=("xCADId", "TesmoId")):
        for key in keys:
            seen = [n[key] for n in nodes if isinstance(n.get(key), str)]
            if len(seen) != len(set(seen)):
                return True
        return False

    if not isinstance(data, dict):
        return False
    if data.get("version") == 6:
        # "RefInstances" is read only beside a reference.
        instances = data.get("RefInstances")
        if not data.get("References") or not isinstance(instances, dict):
            return False
        # Instances are named by their XCAD identifier, each name once.
        return clash([n for n in instances.values() if isinstance(n, dict)], ("TesmoId",))
    references = data.get("References")
    if not isinstance(references, list):
        return False
    nodes = [n for n in references if isinstance(n, dict)]
    if clash(nodes):
        return True
    return any(clash([i for i in n["Instances"] if isinstance(i, dict)])
               for n in nodes if isinstance(n.get("Instances"), list))
