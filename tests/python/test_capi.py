"""The library's C interface reached through ctypes alone, as a program in any language reaches
it: the tables it reads and the texts it writes are those of the xcadsession module."""

import ctypes
import json
import os
import pathlib

import pytest

import xcadsession as xs

S_OK, E_FAIL, E_POINTER = 0, -2147467259, -2147467261
XCAD_ID, PLM_ID, STAMP, CUSTOM_DATA, REF_ID = range(5)
ENVELOPE, JSON = 0, 1

c_size = ctypes.c_size_t
c_handle = ctypes.c_void_p
c_status = ctypes.c_int32


class ReadReport(ctypes.Structure):
    _fields_ = [
        ("size", c_size),
        ("status", c_status),
        ("cause", ctypes.c_int32),
        ("reason", ctypes.c_char_p),
        ("reason_length", c_size),
        ("xcad_id", ctypes.c_char_p),
        ("xcad_id_length", c_size),
        ("offset", ctypes.c_int64),
        ("line", ctypes.c_int32),
        ("column", ctypes.c_int32),
        ("version", ctypes.c_int32),
        ("enveloped", ctypes.c_int32),
        ("references", ctypes.c_int32),
        ("instances", ctypes.c_int32),
    ]


PROTOTYPES = {
    "xcad_table_create": [ctypes.POINTER(c_handle)],
    "xcad_table_release": [c_handle],
    "xcad_table_version": [c_handle, ctypes.POINTER(ctypes.c_int32)],
    "xcad_table_read": [c_handle, ctypes.c_char_p, c_size, ctypes.POINTER(ReadReport)],
    "xcad_table_write": [c_handle, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p),
                         ctypes.POINTER(c_size)],
    "xcad_table_reference_count": [c_handle, ctypes.POINTER(c_size)],
    "xcad_table_reference_at": [c_handle, c_size, ctypes.POINTER(c_handle)],
    "xcad_reference_release": [c_handle],
    "xcad_reference_instance_count": [c_handle, ctypes.POINTER(c_size)],
    "xcad_reference_instance_at": [c_handle, c_size, ctypes.POINTER(c_handle)],
    "xcad_instance_release": [c_handle],
    "xcad_read_cause_name": [ctypes.c_int32],
    "xcad_table_diff": [c_handle, c_handle, ctypes.POINTER(c_handle)],
    "xcad_diff_release": [c_handle],
    "xcad_diff_json": [c_handle, ctypes.c_char_p, c_size, ctypes.c_char_p, c_size,
                       ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(c_size)],
}
for kind in ("reference", "instance"):
    PROTOTYPES[f"xcad_{kind}_get_text"] = [c_handle, ctypes.c_int32,
                                           ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(c_size)]
    PROTOTYPES[f"xcad_{kind}_set_text"] = [c_handle, ctypes.c_int32, ctypes.c_char_p, c_size]
    PROTOTYPES[f"xcad_{kind}_get_stamp_version"] = [c_handle, ctypes.POINTER(ctypes.c_int32)]
    PROTOTYPES[f"xcad_{kind}_get_local"] = [c_handle, ctypes.POINTER(ctypes.c_int32)]


@pytest.fixture(scope="module")
def lib():
    # The library the module runs on (the wheel's own, beside it), so that the process holds one;
    # else the build's.
    beside = pathlib.Path(xs.__file__).resolve().parent / "libXCADSession.so.1"
    path = str(beside) if beside.exists() else os.environ.get("XCAD_LIBRARY")
    if not path:
        pytest.skip("XCAD_LIBRARY is not set (run the tests through ctest)")
    library = ctypes.CDLL(path)
    for name, arguments in PROTOTYPES.items():
        function = getattr(library, name)
        function.argtypes = arguments
        function.restype = None if name.endswith("_release") else c_status
    library.xcad_read_cause_name.restype = ctypes.c_char_p
    library.xcad_version.restype = ctypes.c_char_p
    return library


def ok(status):
    assert status == S_OK, hex(status & 0xFFFFFFFF)


def new_handle(function, *arguments):
    handle = c_handle()
    ok(function(*arguments, ctypes.byref(handle)))
    return handle


def text(function, handle, field):
    data, length = ctypes.c_void_p(), c_size()
    ok(function(handle, field, ctypes.byref(data), ctypes.byref(length)))
    return ctypes.string_at(data, length.value).decode()


def number(function, handle):
    value = ctypes.c_int32()
    ok(function(handle, ctypes.byref(value)))
    return value.value


def entry_fields(lib, kind, handle):
    get = getattr(lib, f"xcad_{kind}_get_text")
    fields = {
        "xcad_id": text(get, handle, XCAD_ID),
        "tesmo_id": text(get, handle, PLM_ID),
        "stamp": text(get, handle, STAMP),
        "stamp_version": number(getattr(lib, f"xcad_{kind}_get_stamp_version"), handle),
        "custom_data": text(get, handle, CUSTOM_DATA),
        "is_local": bool(number(getattr(lib, f"xcad_{kind}_get_local"), handle)),
    }
    if kind == "instance":
        fields["ref_id"] = text(get, handle, REF_ID)
    return fields


def module_fields(entry):
    names = ["xcad_id", "tesmo_id", "stamp", "stamp_version", "custom_data", "is_local"]
    if isinstance(entry, xs.Instance):
        names.append("ref_id")
    return {name: getattr(entry, name) for name in names}


class CTable:
    """A table of the C interface, released when the test is done with it."""

    def __init__(self, lib, data=None):
        self.lib, self.handle = lib, new_handle(lib.xcad_table_create)
        self.report = ReadReport(size=ctypes.sizeof(ReadReport))
        if data is not None:
            self.status = lib.xcad_table_read(self.handle, data, len(data),
                                              ctypes.byref(self.report))

    def close(self):
        self.lib.xcad_table_release(self.handle)

    def entries(self):
        out, count = [], c_size()
        ok(self.lib.xcad_table_reference_count(self.handle, ctypes.byref(count)))
        for r in range(count.value):
            reference = new_handle(self.lib.xcad_table_reference_at, self.handle, r)
            out.append(entry_fields(self.lib, "reference", reference))
            instances = c_size()
            ok(self.lib.xcad_reference_instance_count(reference, ctypes.byref(instances)))
            for i in range(instances.value):
                instance = new_handle(self.lib.xcad_reference_instance_at, reference, i)
                out.append(entry_fields(self.lib, "instance", instance))
                self.lib.xcad_instance_release(instance)
            self.lib.xcad_reference_release(reference)
        return out

    def write(self, form):
        data, length = ctypes.c_void_p(), c_size()
        ok(self.lib.xcad_table_write(self.handle, form, ctypes.byref(data), ctypes.byref(length)))
        return ctypes.string_at(data, length.value).decode()


def module_entries(table):
    out = []
    for reference in table.references:
        out.append(module_fields(reference))
        out.extend(module_fields(instance) for instance in reference.instances)
    return out


def example_texts(examples):
    return sorted(pathlib.Path(examples).glob("v*_assembly*"))


def test_reads_and_writes_every_example_as_the_module_does(lib, examples):
    for path in example_texts(examples):
        data = path.read_bytes().rstrip()
        table = CTable(lib, data)
        try:
            ok(table.status)
            expected = xs.load(data)
            version = ctypes.c_int32()
            ok(lib.xcad_table_version(table.handle, ctypes.byref(version)))
            assert version.value == expected.version, path.name
            assert table.report.enveloped == int(path.suffix == ".txt"), path.name
            assert table.entries() == module_entries(expected), path.name
            assert table.write(ENVELOPE) == expected.dumps(), path.name
            assert table.write(JSON) == expected.dumps(envelope=False), path.name
        finally:
            table.close()


def test_a_change_made_through_the_c_interface_is_written_as_the_modules(lib, examples):
    data = (pathlib.Path(examples) / "v12_assembly.json").read_bytes()
    table = CTable(lib, data)
    try:
        reference = new_handle(lib.xcad_table_reference_at, table.handle, 0)
        value = "checked: é".encode()
        ok(lib.xcad_reference_set_text(reference, CUSTOM_DATA, value, len(value)))
        lib.xcad_reference_release(reference)
        expected = xs.load(data)
        expected.references[0].custom_data = "checked: é"
        assert table.write(JSON) == expected.dumps(envelope=False)
        # The text written reads back through the module to the same table.
        assert module_entries(xs.load(table.write(ENVELOPE))) == module_entries(expected)
    finally:
        table.close()


def test_a_refused_text_reports_as_the_module_raises(lib):
    data = b'{"version": 12,\n "References": [{"xCADId": "a"}]}'
    table = CTable(lib, data)
    try:
        with pytest.raises(xs.MappingError) as raised:
            xs.load(data)
        error = raised.value
        assert table.status == table.report.status == error.status
        report = table.report
        assert ctypes.string_at(report.reason, report.reason_length).decode() == error.reason
        assert (report.line, report.column, report.offset) == (error.line, error.column,
                                                              error.offset)
        assert lib.xcad_read_cause_name(report.cause) != b""
    finally:
        table.close()


def test_bad_calls_give_statuses(lib):
    count = c_size()
    assert lib.xcad_table_reference_count(None, ctypes.byref(count)) == E_POINTER
    table = CTable(lib)
    try:
        assert lib.xcad_table_read(table.handle, None, 3, None) == E_POINTER
        assert lib.xcad_table_read(table.handle, b"{}", 2, None) == E_FAIL
    finally:
        table.close()


def test_a_comparison_is_the_modules(lib, examples):
    old = (pathlib.Path(examples) / "v8_assembly.json").read_bytes()
    new = (pathlib.Path(examples) / "v12_assembly.json").read_bytes()
    before, after = CTable(lib, old), CTable(lib, new)
    try:
        ok(before.status)
        ok(after.status)
        diff = new_handle(lib.xcad_table_diff, before.handle, after.handle)
        data, length = ctypes.c_void_p(), c_size()
        ok(lib.xcad_diff_json(diff, b"old", 3, b"new", 3, ctypes.byref(data), ctypes.byref(length)))
        found = json.loads(ctypes.string_at(data, length.value).decode())
        lib.xcad_diff_release(diff)
        expected = xs.diff(xs.load(old), xs.load(new))
        assert (found.pop("old"), found.pop("new")) == ("old", "new")
        expected.pop("old"), expected.pop("new")
        assert found == expected and not found["equal"]
    finally:
        before.close()
        after.close()
