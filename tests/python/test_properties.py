"""Properties of tables built from random fields (non-ASCII, empty and long values, NUL inside
stamps): dumps() reads back equal in both forms, and pickle and deepcopy give an equal table.
Derandomized and without deadlines, so that every run checks the same cases."""

import copy
import pickle
import re

import pytest

import xcadsession as xs
from test_tables import fields

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import strategies as st  # noqa: E402

SETTINGS = hypothesis.settings(max_examples=50, deadline=None, derandomize=True,
                               database=None, suppress_health_check=list(hypothesis.HealthCheck))

# Any character that UTF-8 can hold (no lone surrogates); short and long values, empty ones.
CHARACTERS = st.characters(blacklist_categories=("Cs",))
TEXT = st.one_of(st.text(CHARACTERS, max_size=12), st.text(CHARACTERS, min_size=200, max_size=400))
# A bare stamp that itself begins with a version prefix loses that prefix at the next read, as
# every reader of the format reads it (stamps are Base64 text, which never holds a colon).
STAMP = st.text(st.one_of(CHARACTERS, st.just("\x00")), max_size=60).filter(
    lambda stamp: re.match(r"V(0XSS|[0-9]+):", stamp) is None)
VERSION = st.integers(min_value=0, max_value=3)


@st.composite
def tables(draw):
    identifiers = draw(st.lists(TEXT, min_size=0, max_size=24, unique=True))
    table = xs.Table()
    references = []
    has_root = False
    for position, xcad_id in enumerate(identifiers):
        is_local = draw(st.booleans()) if not has_root else True
        has_root = has_root or not is_local
        fields = dict(xcad_id=xcad_id, tesmo_id=f"PLM:{position}:" + draw(TEXT),
                      custom_data=draw(TEXT))
        stamp, version = draw(STAMP), draw(VERSION)
        if not references or draw(st.booleans()):
            entry = xs.Reference(stamp="V3:" + stamp, is_local=is_local, **fields)
            entry.stamp_version = version
            table.add_reference(entry)
            references.append(entry)
        else:
            holder = draw(st.sampled_from(references))
            entry = xs.Instance(ref_id=holder.xcad_id, stamp="V3:" + stamp, is_local=is_local,
                                **fields)
            entry.stamp_version = version
            holder.add_instance(entry)
    return table


@SETTINGS
@hypothesis.given(tables())
def test_written_tables_read_back_equal(table):
    records = table.records()
    for envelope in (True, False):
        back = xs.load(table.dumps(envelope=envelope))
        assert back.records() == records
        assert (back.enveloped, back.read_references + back.read_instances) == (
            envelope, len(records))


@SETTINGS
@hypothesis.given(tables())
def test_pickle_and_deepcopy_give_equal_tables(table):
    for again in (pickle.loads(pickle.dumps(table)), copy.deepcopy(table)):
        assert again.records() == table.records()
        assert again.version == table.version
    for reference in table:
        again = pickle.loads(pickle.dumps(reference))
        assert fields(again) == fields(reference)
        assert [fields(i) for i in again.instances] == [fields(i) for i in reference.instances]
