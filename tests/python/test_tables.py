"""Tables, references and instances built and changed from Python, and their refusals."""

import pytest

import xcadsession as xs


def sample_table():
    table = xs.Table()
    root = xs.Reference("moteur.asm", "PLM:prd:µ", "V3:QUJDREVG", "révision=B")
    root.add_instance(xs.Instance("écrou.prt:1", "PLM:ins:1", "moteur.asm", "V2:TU5P"))
    root.add_instance(xs.Instance("écrou.prt:2", "PLM:ins:2", "moteur.asm", "V0XSS:Q0U=", "", True))
    table.add_reference(root)
    table.add_reference(xs.Reference("écrou.prt", "PLM:prd:螺母", "R0hJ", "null", True))
    return table


def fields(entry):
    names = ["xcad_id", "tesmo_id", "stamp", "stamp_version", "custom_data", "is_local"]
    if isinstance(entry, xs.Instance):
        names.append("ref_id")
    return {name: getattr(entry, name) for name in names}


def entries(table):
    out = []
    for reference in table.references:
        out.append(fields(reference))
        out.extend(fields(instance) for instance in reference.instances)
    return out


def test_new_table_is_empty_and_current():
    table = xs.Table()
    assert (table.version, len(table.references), table.root) == (xs.CURRENT_VERSION, 0, None)
    assert list(table.references) == [] and not table.references


@pytest.mark.parametrize(
    "stamp, bare, version",
    [
        ("V3:QUJDREVG", "QUJDREVG", 3),
        ("V0:QUJDREVG", "QUJDREVG", 0),
        ("V0XSS:QUJDREVG", "QUJDREVG", 0),
        ("V7:QUJDREVG", "QUJDREVG", 7),
        ("QUJDREVG", "QUJDREVG", 3),  # unversioned: kept as it is, default version
        ("v3:QUJDREVG", "v3:QUJDREVG", 3),  # not a version prefix
        ("", "", 3),
    ],
)
def test_stamp_given_in_versioned_form_is_read_as_the_library_reads_it(stamp, bare, version):
    reference = xs.Reference("R", "T", stamp)
    instance = xs.Instance("I", "TI", "R", stamp)
    assert (reference.stamp, reference.stamp_version) == (bare, version)
    assert (instance.stamp, instance.stamp_version) == (bare, version)


def test_written_table_reads_back_with_every_field():
    table = sample_table()
    for envelope in (True, False):
        text = table.dumps(envelope=envelope)
        assert text.startswith("V12:" if envelope else "{")
        back = xs.load(text)
        assert entries(back) == entries(table)
        assert back.root.xcad_id == "moteur.asm"
    # Custom data "null" is left out and comes back as "null"; empty custom data stays empty.
    assert '"CustomData":""' in table.dumps(envelope=False)
    assert table.dumps(envelope=False).count("CustomData") == 3  # all but the "null" one


def test_str_and_bytes_give_the_same_table(tmp_path):
    text = sample_table().dumps()
    path = tmp_path / "table.txt"
    path.write_text(text + "\n", encoding="utf-8")  # a final line break is no part of it
    tables = [xs.load(text), xs.load(text.encode()), xs.load(bytearray(text.encode())),
              xs.load_file(path), xs.load_file(str(path))]
    assert all(entries(t) == entries(tables[0]) for t in tables)
    with pytest.raises(TypeError):
        xs.load(12)


@pytest.mark.parametrize("where", ["reference", "instance"])
def test_an_entry_with_an_empty_stamp_is_written_and_reads_back(where, tmp_path):
    table = sample_table()
    entry = table.references[0] if where == "reference" else table.references[0].instances[1]
    entry.stamp = "V3:"
    assert '"XCADSynchroStamp":"V3:"' in table.dumps(envelope=False)
    table.save(tmp_path / "empty-stamp.txt")
    for back in (xs.load(table.dumps()), xs.load_file(tmp_path / "empty-stamp.txt")):
        assert entries(back) == entries(table)


def test_save_writes_exactly_what_dumps_gives(tmp_path):
    table = sample_table()
    for envelope in (True, False):
        path = tmp_path / f"out-{envelope}.txt"
        table.save(path, envelope=envelope)
        assert path.read_bytes() == table.dumps(envelope).encode("utf-8")


def test_handles_are_shared():
    table = sample_table()
    first, again = table.references[0], table.references[0]
    assert first == again and first is not again and hash(first) == hash(again)
    first.custom_data = "changed"
    assert again.custom_data == "changed" and table.find(xcad_id="moteur.asm").custom_data == "changed"
    # An object made in Python and added stays the table's own.
    extra = xs.Reference("vis.prt", "PLM:prd:vis", "V3:VklT", is_local=True)
    table.add_reference(extra)
    extra.tesmo_id = "PLM:prd:vis-2"
    assert table.references[-1].tesmo_id == "PLM:prd:vis-2"
    instance = xs.Instance("vis.prt:1", "PLM:ins:9", "vis.prt", "V3:SQ==")
    extra.add_instance(instance)
    instance.is_local = True
    instance.stamp = "V1:U1RBTVA="
    found = table.find(xcad_id="vis.prt:1")
    assert (found, found.is_local, found.stamp, found.stamp_version) == (instance, True, "U1RBTVA=", 1)
    assert '"xCADId":"vis.prt:1"' in table.dumps(envelope=False)
    # Equal identifiers are not the same object.
    assert xs.Reference("moteur.asm", "PLM:prd:µ") != first


def test_lists_are_live_sequences():
    table = sample_table()
    references = table.references
    assert len(references) == 2
    assert [r.xcad_id for r in references[::-1]] == ["écrou.prt", "moteur.asm"]
    assert references[-1] == references[1]
    with pytest.raises(IndexError):
        references[2]
    table.add_reference(xs.Reference("new", "T-new", is_local=True))
    assert len(references) == 3 and references[2].xcad_id == "new"
    instances = references[0].instances
    assert [i.xcad_id for i in instances] == ["écrou.prt:1", "écrou.prt:2"]
    assert isinstance(references, xs.ReferenceList) and len(instances[:1]) == 1
    from collections.abc import Sequence

    assert isinstance(references, Sequence) and isinstance(instances, Sequence)


@pytest.mark.parametrize(
    "query, expected",
    [
        ({"xcad_id": "moteur.asm"}, ("Reference", "moteur.asm")),
        ({"tesmo_id": "PLM:prd:螺母"}, ("Reference", "écrou.prt")),
        ({"xcad_id": "écrou.prt:2"}, ("Instance", "écrou.prt:2")),
        ({"tesmo_id": "PLM:ins:1"}, ("Instance", "écrou.prt:1")),
        ({"xcad_id": "nothing"}, None),
    ],
)
def test_find(query, expected):
    found = sample_table().find(**query)
    assert (None if found is None else (type(found).__name__, found.xcad_id)) == expected


def test_find_takes_exactly_one_identifier():
    for query in ({}, {"xcad_id": "a", "tesmo_id": "b"}):
        with pytest.raises(TypeError):
            sample_table().find(**query)


@pytest.mark.parametrize(
    "reference, words, kind",
    [
        (xs.Reference("moteur.asm", "PLM:other", is_local=True), ["moteur.asm"], "duplicate-id"),
        (xs.Reference("other", "PLM:prd:µ", is_local=True), ["PLM:prd:µ", "moteur.asm"], "duplicate-id"),
        (xs.Reference("second-root", "PLM:root-2"), ["root", "moteur.asm"], "second-root"),
    ],
)
def test_table_refusals_raise_mapping_error(reference, words, kind):
    table = sample_table()
    before = table.dumps(envelope=False)
    with pytest.raises(xs.MappingError) as caught:
        table.add_reference(reference)
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.status, error.xcad_id, error.kind) == (xs.E_FAIL, reference.xcad_id, kind)
    assert all(word in error.reason for word in words), error.reason
    assert error.reason[0].isupper() and error.reason.endswith("."), error.reason
    assert table.dumps(envelope=False) == before


@pytest.mark.parametrize(
    "instance, words",
    [
        (xs.Instance("écrou.prt:1", "PLM:ins:new", "moteur.asm"), ["écrou.prt:1", "moteur.asm"]),
        (xs.Instance("new", "PLM:ins:2", "moteur.asm"), ["PLM:ins:2", "écrou.prt:2"]),
    ],
)
def test_reference_refusals_raise_mapping_error(instance, words):
    reference = sample_table().references[0]
    with pytest.raises(xs.MappingError) as caught:
        reference.add_instance(instance)
    assert (caught.value.xcad_id, caught.value.kind) == (instance.xcad_id, xs.ErrorKind.DUPLICATE_ID)
    assert all(word in caught.value.reason for word in words), caught.value.reason
    assert caught.value.reason.startswith("The reference 'moteur.asm' already holds")
    assert len(reference.instances) == 2


def test_a_refused_setter_value_raises_and_keeps_the_old_one():
    reference = xs.Reference("R", "T", custom_data="kept")
    with pytest.raises(ValueError):
        reference.custom_data = "x" * 257
    assert reference.custom_data == "kept"
    reference.custom_data = "é" * 256  # characters, not bytes, count
    assert reference.custom_data == "é" * 256


def test_a_table_is_a_sized_iterable_of_its_references():
    table = sample_table()
    assert len(table) == 2 and [r.xcad_id for r in table] == ["moteur.asm", "écrou.prt"]
    assert [list(r.instances) for r in table][1] == []
    iterator = iter(table)
    assert iter(iterator) is iterator and next(iterator).xcad_id == "moteur.asm"
    next(iterator)
    for _ in range(2):  # an ended iterator stays ended
        with pytest.raises(StopIteration):
            next(iterator)
    assert len(xs.Table()) == 0 and list(xs.Table()) == []


def test_remove_takes_the_very_entry_out():
    table = sample_table()
    root = table.references[0]
    nut = root.instances[0]
    root.remove_instance(nut)
    assert [i.xcad_id for i in root.instances] == ["écrou.prt:2"]
    # An entry with the same identifiers that is not the table's own is refused, and nothing
    # is removed.
    for remove, twin in [
        (root.remove_instance, xs.Instance("écrou.prt:2", "PLM:ins:2", "moteur.asm")),
        (root.remove_instance, nut),
        (table.remove_reference, xs.Reference("écrou.prt", "PLM:prd:螺母", is_local=True)),
    ]:
        with pytest.raises(ValueError):
            remove(twin)
    assert len(root.instances) == 1 and len(table) == 2
    table.remove_reference(root)
    assert [r.xcad_id for r in table] == ["écrou.prt"] and table.root is None
    table.add_reference(xs.Reference("new-root", "PLM:prd:new"))  # the root's place is free
    assert table.root.xcad_id == "new-root"


def test_records_give_one_row_per_entry():
    rows = sample_table().records()
    assert [(r["kind"], r["xcad_id"], r["ref_id"]) for r in rows] == [
        ("reference", "moteur.asm", None),
        ("instance", "écrou.prt:1", "moteur.asm"),
        ("instance", "écrou.prt:2", "moteur.asm"),
        ("reference", "écrou.prt", None),
    ]
    assert rows[2] == dict(kind="instance", xcad_id="écrou.prt:2", tesmo_id="PLM:ins:2",
                           ref_id="moteur.asm", stamp="Q0U=", stamp_version=0, custom_data="",
                           is_local=True)
    assert all(list(r) == list(rows[0]) for r in rows)
    assert xs.Table().records() == []


def test_read_facts_of_a_table():
    table = sample_table()
    assert (table.enveloped, table.read_references, table.read_instances) == (False, 0, 0)
    for envelope in (True, False):
        back = xs.load(table.dumps(envelope=envelope))
        assert (back.enveloped, back.read_references, back.read_instances) == (envelope, 2, 2)


@pytest.mark.parametrize("copy_of", ["pickle", "deepcopy", "copy"])
def test_pickle_and_copy_give_new_equal_objects(copy_of):
    import copy
    import pickle

    make = {
        "pickle": lambda o: pickle.loads(pickle.dumps(o, protocol=pickle.HIGHEST_PROTOCOL)),
        "deepcopy": copy.deepcopy,
        "copy": copy.copy,
    }[copy_of]
    legacy = xs.load('{"version": 8, "References": [{"xCADId": "A", "TesmoId": "T",'
                     ' "IsLocal": false, "XCADSynchroStamp": "V2:V1:QQ==", "Instances": []}]}')
    for table in (sample_table(), legacy, xs.load(sample_table().dumps())):
        again = make(table)
        assert type(again) is xs.Table and entries(again) == entries(table)
        assert (again.version, again.enveloped, again.read_references, again.read_instances) == (
            table.version, table.enveloped, table.read_references, table.read_instances)
        assert again.references[0] != table.references[0]  # a table of its own
    assert legacy.references[0].stamp == make(legacy).references[0].stamp
    reference = sample_table().references[0]
    reference.stamp, reference.stamp_version = "V2:abc", -1  # any bare stamp and version
    for entry in (reference, reference.instances[1]):
        again = make(entry)
        assert type(again) is type(entry) and again != entry and fields(again) == fields(entry)
    again = make(reference)
    assert [fields(i) for i in again.instances] == [fields(i) for i in reference.instances]
    again.instances[0].custom_data = "changed"
    assert reference.instances[0].custom_data == ""


def test_compare_stamp_takes_a_str_or_an_entry_of_the_same_kind():
    reference = xs.Reference("R", "T", "V3:QQ==")
    assert reference.compare_stamp("QQ==") and reference.compare_stamp(xs.Reference("S", "U", "QQ=="))
    for other in (3, None, xs.Instance("I", "T", "R", "QQ==")):
        with pytest.raises(TypeError):
            reference.compare_stamp(other)
    with pytest.raises(TypeError):
        xs.Instance("I", "T", "R").compare_stamp(reference)


def test_objects_made_by_new_alone_are_safe():
    # Run apart: a fault here would crash the interpreter.
    import subprocess
    import sys

    script = """
import xcadsession as xs
def attempt(action):
    try:
        return repr(action())
    except TypeError:
        return "TypeError"
print(attempt(lambda: xs.Instance.__new__(xs.Instance).xcad_id))
print(attempt(lambda: (lambda r: (r.xcad_id, len(r.instances), r.stamp_version))(xs.Reference.__new__(xs.Reference))))
print(attempt(lambda: (lambda t: (len(t), t.version == xs.CURRENT_VERSION, t.dumps(envelope=False)))(xs.Table.__new__(xs.Table))))
print(attempt(lambda: xs.Instance.__new__(xs.Instance, "I", "T", "R", "V2:QQ==").stamp_version))
print(attempt(lambda: len(xs.ReferenceList.__new__(xs.ReferenceList))))
print(attempt(lambda: len(xs.InstanceList.__new__(xs.InstanceList))))
print(attempt(lambda: next(type(iter(xs.Table())).__new__(type(iter(xs.Table()))))))
print(attempt(lambda: xs.Table.__new__(xs.Reference)))
class Sub(xs.Reference):
    def __init__(self, name):
        super().__init__(name, "T-" + name)
print(attempt(lambda: Sub("s").tesmo_id))
"""
    completed = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=60)
    assert completed.returncode == 0, completed.stderr.decode()
    assert completed.stdout.decode().splitlines() == [
        "''",
        "('', 0, 3)",
        """(0, True, '{"version":12,"References":[]}')""",
        "2",
        "TypeError",
        "TypeError",
        "TypeError",
        "TypeError",
        "'T-s'",
    ]
