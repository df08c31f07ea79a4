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
def test_an_entry_without_stamp_is_not_written(where, tmp_path):
    table = sample_table()
    entry = table.references[0] if where == "reference" else table.references[0].instances[1]
    entry.stamp = "V3:"
    for write in (table.dumps, lambda: table.save(tmp_path / "never.txt")):
        with pytest.raises(xs.MappingError) as caught:
            write()
        assert caught.value.xcad_id == entry.xcad_id and "stamp" in caught.value.reason
    assert not (tmp_path / "never.txt").exists()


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
    "reference, words",
    [
        (xs.Reference("moteur.asm", "PLM:other", is_local=True), ["moteur.asm"]),
        (xs.Reference("other", "PLM:prd:µ", is_local=True), ["PLM:prd:µ", "moteur.asm"]),
        (xs.Reference("second-root", "PLM:root-2"), ["root", "moteur.asm"]),
    ],
)
def test_table_refusals_raise_mapping_error(reference, words):
    table = sample_table()
    before = table.dumps(envelope=False)
    with pytest.raises(xs.MappingError) as caught:
        table.add_reference(reference)
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.status, error.xcad_id) == (xs.E_FAIL, reference.xcad_id)
    assert all(word in error.reason for word in words), error.reason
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
    assert caught.value.xcad_id == instance.xcad_id
    assert all(word in caught.value.reason for word in words), caught.value.reason
    assert len(reference.instances) == 2


def test_a_refused_setter_value_raises_and_keeps_the_old_one():
    reference = xs.Reference("R", "T", custom_data="kept")
    with pytest.raises(ValueError):
        reference.custom_data = "x" * 257
    assert reference.custom_data == "kept"
    reference.custom_data = "é" * 256  # characters, not bytes, count
    assert reference.custom_data == "é" * 256
