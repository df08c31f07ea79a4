// _xcadsession: the library's mapping tables, texts and stamps as a Python extension module.
//
// The Python objects are thin wrappers over the library's own handles: a Table holds an
// XCADMappingTable, a Reference an XCADMappingReference, an Instance an XCADMappingInstance.
// Copies of those handles share their content, so every Python object taken from a table (or
// made and added to one) stands for the library's object itself, and a change through one is
// seen through all. Nothing is converted ahead of use: a table read from text stays the
// library's table, and a field becomes a Python value when it is asked for.
//
// The hot paths of a walk (field reads, list iteration, the items of a list) go through
// CPython's own slots rather than pybind11's bound functions: a walk of every field of a large
// table costs about what the same walk over json.loads dicts costs (bench/python_walk.py).
//
// The package's __init__.py re-exports what is public and adds the parts written in Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "StoredText.h"
#include "StringStamp.h"
#include "VRNBaseUnknown.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADMappingDiff.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"
#include "XCADSessionVersion.h"
#include "XCADStatusNames.h"
#include "XCADSynchroStampServices.h"

namespace py = pybind11;

namespace {

// Library text as a Python str. Text read by the library is valid UTF-8; anything else keeps
// its bytes as surrogate escapes instead of failing the call.
py::str ToPython(const VRNUnicodeString& text) {
  const std::string& utf8 = text.Utf8();
  PyObject* decoded =
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogateescape");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

VRNUnicodeString FromPython(const std::string& text) { return VRNUnicodeString(std::string(text)); }

std::string StatusHex(HRESULT status) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
  return text;
}

// Raises xcadsession.MappingError (defined in Python, in xcadsession._errors). `kind` is one of
// the read report's cause names ("not-json", "duplicate-id", ...); the error turns it into an
// ErrorKind.
[[noreturn]] void RaiseMappingError(HRESULT status, const std::string& reason, const char* kind,
                                    const std::string& xcad_id, int line = 0, int column = 0,
                                    long long offset = -1) {
  py::object type = py::module_::import("xcadsession._errors").attr("MappingError");
  py::object error =
      type(ToPython(VRNUnicodeString(reason)), py::arg("status") = status,
           py::arg("xcad_id") = ToPython(VRNUnicodeString(xcad_id)), py::arg("line") = line,
           py::arg("column") = column, py::arg("offset") = offset, py::arg("kind") = kind);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

std::string Quoted(const VRNUnicodeString& text) { return "'" + text.Utf8() + "'"; }

// ---- Tables from text, and back -------------------------------------------------------------

// What a read of a text found besides the table: kept with the Python table, so that a script
// can ask afterwards whether the text was an envelope and how many entries it held.
struct ReadFacts {
  bool enveloped = false;
  int references = 0;
  int instances = 0;
};

// The Python Table: the library's table (a handle on its content) and what its read found.
// The functions bound on Table take it; any of them may pass it on as the library's table.
struct TableObject : XCADMappingTable {
  ReadFacts read;
};

TableObject Load(std::string text) {
  TableObject table;
  XCADMappingReadReport report;
  HRESULT status;
  {
    // The table is new and not yet seen by Python: other threads may run while it is read.
    py::gil_scoped_release unlocked;
    status = XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(std::move(text)),
                                                        VRNBaseUnknown(), table, report);
  }
  if (FAILED(status)) {
    std::string reason = report.reason.Utf8();
    if (reason.empty()) {
      // No reason given: what the status itself means, as the library words it.
      const std::string sentence = XCADStatusSentence(status);
      reason = "The text is not a mapping table that the library accepts" +
               (sentence.empty() ? "" : ": " + sentence) + " (status " + StatusHex(status) + ").";
    }
    const char* kind = report.cause == XCADMappingReadCause::kNone
                           ? XCADMappingReadCauseName(XCADMappingReadCause::kOther)
                           : XCADMappingReadCauseName(report.cause);
    RaiseMappingError(status, reason, kind, report.xcadId.Utf8(), report.line, report.column,
                      report.offset);
  }
  table.read = ReadFacts{report.enveloped, report.references, report.instances};
  return table;
}

TableObject LoadText(const py::object& text) {
  if (py::isinstance<py::bytes>(text)) return Load(text.cast<std::string>());
  if (py::isinstance<py::str>(text)) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);  // UnicodeEncodeError
    if (utf8 == nullptr) throw py::error_already_set();
    return Load(std::string(utf8, static_cast<std::size_t>(size)));
  }
  throw py::type_error("load() takes a str or bytes, not " +
                       std::string(py::str(py::type::of(text).attr("__name__"))));
}

int TableVersion(TableObject& table) {
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  return content != nullptr ? content->GetVersion() : XCADMappingPrivateTable::GetCurrentVersion();
}

py::str Dumps(TableObject& table, bool envelope) {
  VRNUnicodeString text = XCADMappingParser::TranslateToString(table);
  // The writer gives the envelope, or the plain JSON text when the envelope could not be made.
  if (!envelope && XCADMappingParser::IsEnvelope(text.Utf8())) {
    const HRESULT status = XCADMappingParser::TryDecompressMT(text);
    if (FAILED(status)) {
      RaiseMappingError(
          status,
          "The envelope written by the library does not open (status " + StatusHex(status) + ").",
          XCADMappingReadCauseName(XCADMappingReadCause::kOther), "");
    }
  }
  return ToPython(text);
}

// The text is made before the file is opened: a table that cannot be written leaves the file
// as it was.
void Save(TableObject& table, const py::object& path, bool envelope) {
  const py::str text = Dumps(table, envelope);
  const py::object fspath = py::module_::import("os").attr("fspath")(path);
  py::object stream = py::module_::import("io").attr("open")(
      fspath, "w", py::arg("encoding") = "utf-8", py::arg("newline") = "");
  try {
    stream.attr("write")(text);
  } catch (...) {
    stream.attr("close")();
    throw;
  }
  stream.attr("close")();
}

// ---- Refusals of the table and of a reference, in words -------------------------------------

template <typename List, typename Entry>
std::string DuplicateReason(const List& list, const Entry& entry, const std::string& holder,
                            const char* what) {
  for (const auto& held : list) {
    if (held.GetXCADID() == entry.GetXCADID()) {
      return holder + " already holds " + what + " with the XCAD identifier " +
             Quoted(entry.GetXCADID()) + ".";
    }
    if (held.GetTesmoID() == entry.GetTesmoID()) {
      return holder + " already holds " + what + " (" + Quoted(held.GetXCADID()) +
             ") with the PLM identifier " + Quoted(entry.GetTesmoID()) + ".";
    }
  }
  return {};
}

void AddReference(TableObject& table, XCADMappingReference& reference) {
  if (SUCCEEDED(table.AddReference(reference))) return;
  std::string reason =
      DuplicateReason(table.GetReferences(), reference, "The table", "a reference");
  XCADMappingReadCause cause = XCADMappingReadCause::kDuplicateId;
  if (reason.empty()) {
    XCADMappingReference root;
    const std::string root_id =
        SUCCEEDED(table.GetRootReference(root)) ? " (" + Quoted(root.GetXCADID()) + ")" : "";
    reason = "The table already has a root reference" + root_id +
             ": a second reference that is not local is refused.";
    cause = XCADMappingReadCause::kSecondRoot;
  }
  RaiseMappingError(E_FAIL, reason, XCADMappingReadCauseName(cause), reference.GetXCADID().Utf8());
}

void AddInstance(XCADMappingReference& reference, const XCADMappingInstance& instance) {
  if (SUCCEEDED(reference.AddInstance(instance))) return;
  const std::string holder = "The reference " + Quoted(reference.GetXCADID());
  std::string reason = DuplicateReason(reference.GetInstances(), instance, holder, "an instance");
  XCADMappingReadCause cause = XCADMappingReadCause::kDuplicateId;
  if (reason.empty()) {
    reason = holder + " refused the instance " + Quoted(instance.GetXCADID()) + ".";
    cause = XCADMappingReadCause::kOther;
  }
  RaiseMappingError(E_FAIL, reason, XCADMappingReadCauseName(cause), instance.GetXCADID().Utf8());
}

// Removal asks for the very entry (the same library object, as ==), as list.remove does for
// its items: the library's own removal takes the first entry with an equal identifier.
template <typename Handle>
bool SameObject(const Handle& a, const Handle& b);

void RemoveReference(TableObject& table, XCADMappingReference& reference) {
  for (XCADMappingReference& held : table.GetReferences()) {
    if (SameObject(held, reference)) {
      XCADMappingReference removed = held;
      if (SUCCEEDED(table.RemoveReference(removed))) return;
      break;
    }
  }
  throw py::value_error("The table holds no reference that is this one (" +
                        Quoted(reference.GetXCADID()) + ").");
}

void RemoveInstance(XCADMappingReference& reference, const XCADMappingInstance& instance) {
  for (XCADMappingInstance& held : reference.GetInstances()) {
    if (SameObject(held, instance)) {
      const XCADMappingInstance removed = held;
      if (SUCCEEDED(reference.RemoveInstance(removed))) return;
      break;
    }
  }
  throw py::value_error("The reference " + Quoted(reference.GetXCADID()) +
                        " holds no instance that is this one (" + Quoted(instance.GetXCADID()) +
                        ").");
}

// ---- The C++ object of a Python one, and objects made by __new__ alone ---------------------

// The C++ handle held by `self`, a Python object of the class bound to Handle (or of a Python
// subclass); null, with TypeError set, when `self` is no such object or holds nothing.
template <typename Handle>
Handle* HandleOf(PyObject* self) {
  static const py::detail::type_info* const info = py::detail::get_type_info(typeid(Handle));
  if (info != nullptr && PyObject_TypeCheck(self, info->type)) {
    auto* instance = reinterpret_cast<py::detail::instance*>(self);
    const py::detail::value_and_holder held = instance->get_value_and_holder(info, false);
    if (held.inst != nullptr && held.value_ptr() != nullptr && held.holder_constructed()) {
      return held.template value_ptr<Handle>();
    }
  }
  PyErr_Format(PyExc_TypeError, "The %s object holds no entry of a mapping table.",
               Py_TYPE(self)->tp_name);
  return nullptr;
}

// A C++ exception thrown under a function called straight from Python, as the Python error.
PyObject* SetPythonError() {
  try {
    throw;
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (py::builtin_exception& error) {
    error.set_error();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
  return nullptr;
}

// Gives `cls` (a class bound with a constructor) a __new__ that makes complete objects:
// Class.__new__(Class, ...) builds the object with the arguments given, or with `defaults`
// when there are none, so that an object never initialised by __init__ holds a valid entry
// rather than unconstructed memory (a later __init__ on it then does nothing). Class(...) keeps
// its usual path; a Python subclass gets the object that __init__ then builds.
void MakeNewComplete(py::handle cls, py::tuple defaults) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  const newfunc original = type->tp_new;
  py::cpp_function make(
      [type, original, defaults, cls](py::handle requested, py::args args,
                                      py::kwargs kwargs) -> py::object {
        auto* requested_type = reinterpret_cast<PyTypeObject*>(requested.ptr());
        if (!PyType_Check(requested.ptr()) || !PyType_IsSubtype(requested_type, type)) {
          throw py::type_error(std::string(type->tp_name) +
                               ".__new__(X): X is not a subtype of it.");
        }
        const py::tuple no_arguments;
        auto made = py::reinterpret_steal<py::object>(
            original(requested_type, no_arguments.ptr(), nullptr));
        if (!made) throw py::error_already_set();
        if (requested_type == type) {
          const py::object init = cls.attr("__init__");
          if (args.empty() && kwargs.empty()) {
            init(made, *defaults);
          } else {
            init(made, *args, **kwargs);
          }
        }
        return made;
      },
      py::name("__new__"));
  auto as_static = py::reinterpret_steal<py::object>(PyStaticMethod_New(make.ptr()));
  if (!as_static || PyObject_SetAttrString(cls.ptr(), "__new__", as_static.ptr()) != 0) {
    throw py::error_already_set();
  }
  // Setting __new__ pointed the type's slot at it; Class(...) keeps the direct path.
  type->tp_new = original;
  PyType_Modified(type);
}

// Gives `cls` (made only by this module) a __new__ that refuses, with `message`.
void MakeNewRefused(py::handle cls, std::string message) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  const newfunc original = type->tp_new;
  py::cpp_function refuse(
      [message](py::args, py::kwargs) -> py::object { throw py::type_error(message); });
  auto as_static = py::reinterpret_steal<py::object>(PyStaticMethod_New(refuse.ptr()));
  if (!as_static || PyObject_SetAttrString(cls.ptr(), "__new__", as_static.ptr()) != 0) {
    throw py::error_already_set();
  }
  type->tp_new = original;
  PyType_Modified(type);
}

// ---- Fields -----------------------------------------------------------------------------------

// Field reads go straight through CPython's attribute slots (get-set descriptors) to the
// library's handle: no argument parsing or dispatch of a bound function per read, and a plain
// string becomes a Python str in one step.

PyObject* NewStr(const std::string& utf8) {
  // Library text is valid UTF-8; anything else keeps its bytes as surrogate escapes.
  return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogateescape");
}

std::string StrValue(PyObject* value, const char* field) {
  if (!PyUnicode_Check(value)) {
    throw py::type_error(std::string(field) + " takes a str, not " + Py_TYPE(value)->tp_name + ".");
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
  if (utf8 == nullptr) throw py::error_already_set();
  return std::string(utf8, static_cast<std::size_t>(size));
}

bool BoolValue(PyObject* value, const char* field) {
  if (PyBool_Check(value)) return value == Py_True;
  if (Py_TYPE(value)->tp_as_number != nullptr && Py_TYPE(value)->tp_as_number->nb_bool) {
    const int truth = PyObject_IsTrue(value);
    if (truth < 0) throw py::error_already_set();
    return truth != 0;
  }
  throw py::type_error(std::string(field) + " takes a bool, not " + Py_TYPE(value)->tp_name + ".");
}

int IntValue(PyObject* value, const char* field) {
  if (!PyLong_Check(value) && !PyIndex_Check(value)) {
    throw py::type_error(std::string(field) + " takes an int, not " + Py_TYPE(value)->tp_name +
                         ".");
  }
  const long number = PyLong_AsLong(value);
  if (number == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (number < INT32_MIN || number > INT32_MAX) {
    throw py::value_error(std::string(field) + " is a 32-bit signed int.");
  }
  return static_cast<int>(number);
}

// The setters of the library refuse a value beyond a length limit silently (they log it and
// keep the old value); in Python a refused value is an error.
template <typename Handle>
void SetXcadId(Handle& handle, const std::string& value) {
  handle.SetXCADID(FromPython(value));
  if (handle.GetXCADID().Utf8() != value) {
    throw py::value_error(
        "The XCAD identifier is refused: it is longer than the limit set by XCADID_LIMIT.");
  }
}

template <typename Handle>
void SetCustomData(Handle& handle, const std::string& value) {
  handle.SetCustomData(FromPython(value));
  if (handle.GetCustomData().Utf8() != value) {
    throw py::value_error(
        "The custom data is refused: it is longer than 256 characters or than the limit set by "
        "CUSTOM_DATA_LIMIT.");
  }
}

// One field of an entry: how it is read (a new reference) and written (throws when refused).
template <typename Handle>
struct FieldAccess {
  PyObject* (*get)(Handle&);
  void (*set)(Handle&, PyObject*);
};

template <typename Handle>
PyObject* GetField(PyObject* self, void* closure) {
  Handle* handle = HandleOf<Handle>(self);
  if (handle == nullptr) return nullptr;
  try {
    return static_cast<const FieldAccess<Handle>*>(closure)->get(*handle);
  } catch (...) {
    return SetPythonError();
  }
}

template <typename Handle>
int SetField(PyObject* self, PyObject* value, void* closure) {
  if (value == nullptr) {
    PyErr_SetString(PyExc_AttributeError, "The fields of an entry cannot be deleted.");
    return -1;
  }
  Handle* handle = HandleOf<Handle>(self);
  if (handle == nullptr) return -1;
  try {
    static_cast<const FieldAccess<Handle>*>(closure)->set(*handle, value);
    return 0;
  } catch (...) {
    SetPythonError();
    return -1;
  }
}

template <typename Handle>
const FieldAccess<Handle> kXcadId{
    [](Handle& h) { return NewStr(h.GetXCADID().Utf8()); },
    [](Handle& h, PyObject* v) { SetXcadId(h, StrValue(v, "xcad_id")); }};
template <typename Handle>
const FieldAccess<Handle> kTesmoId{
    [](Handle& h) { return NewStr(h.GetTesmoID().Utf8()); },
    [](Handle& h, PyObject* v) { h.SetTesmoID(FromPython(StrValue(v, "tesmo_id"))); }};
template <typename Handle>
const FieldAccess<Handle> kStamp{
    [](Handle& h) { return NewStr(XCADPrivateAccess::GetPrivate(h)->GetXSStamp().Utf8()); },
    [](Handle& h, PyObject* v) { h.SetXSStamp(FromPython(StrValue(v, "stamp"))); }};
template <typename Handle>
const FieldAccess<Handle> kStampVersion{
    [](Handle& h) { return PyLong_FromLong(XCADPrivateAccess::GetPrivate(h)->GetXSSVersion()); },
    [](Handle& h, PyObject* v) {
      XCADPrivateAccess::GetPrivate(h)->SetXSSVersion(IntValue(v, "stamp_version"));
    }};
template <typename Handle>
const FieldAccess<Handle> kCustomData{
    [](Handle& h) { return NewStr(h.GetCustomData().Utf8()); },
    [](Handle& h, PyObject* v) { SetCustomData(h, StrValue(v, "custom_data")); }};
template <typename Handle>
const FieldAccess<Handle> kIsLocal{
    [](Handle& h) { return PyBool_FromLong(h.GetIsLocal() ? 1 : 0); },
    [](Handle& h, PyObject* v) {
      XCADPrivateAccess::GetPrivate(h)->SetIsLocal(BoolValue(v, "is_local"));
    }};
const FieldAccess<XCADMappingInstance> kRefId{
    [](XCADMappingInstance& h) { return NewStr(h.GetRefID().Utf8()); },
    [](XCADMappingInstance& h, PyObject* v) { h.SetRefID(FromPython(StrValue(v, "ref_id"))); }};

// Puts the get-set descriptor of each field into the class. The definitions live as long as
// the process: the descriptors point at them.
template <typename Handle>
void AddFields(py::handle cls, std::vector<std::pair<const char*, const char*>> names_and_docs,
               std::vector<const FieldAccess<Handle>*> fields) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto* definition =
        new PyGetSetDef{names_and_docs[i].first, &GetField<Handle>,
                        fields[i]->set != nullptr ? &SetField<Handle> : nullptr,
                        names_and_docs[i].second, const_cast<FieldAccess<Handle>*>(fields[i])};
    auto descriptor = py::reinterpret_steal<py::object>(PyDescr_NewGetSet(type, definition));
    if (!descriptor || PyObject_SetAttrString(cls.ptr(), definition->name, descriptor.ptr()) != 0) {
      throw py::error_already_set();
    }
  }
}

template <typename Handle>
bool SameObject(const Handle& a, const Handle& b) {
  return XCADPrivateAccess::GetPrivate(a).get() == XCADPrivateAccess::GetPrivate(b).get();
}

template <typename Handle>
std::size_t ObjectHash(const Handle& handle) {
  return std::hash<const void*>()(XCADPrivateAccess::GetPrivate(handle).get());
}

// Binds the fields and operations that references and instances have in common.
template <typename Class>
void BindObjectFields(Class& cls, const char* kind) {
  using Handle = typename Class::type;
  AddFields<Handle>(
      cls,
      {{"xcad_id",
        "Identifier of the object in the external CAD session (str). Setting it applies the "
        "length limit of XCADID_LIMIT: a longer value raises ValueError and the old one stays."},
       {"tesmo_id", "Text form of the PLM object's identifier (str), stored unchanged."},
       {"stamp",
        "The bare synchronization stamp (str). Setting a versioned text (\"V3:...\", "
        "\"V0XSS:...\") stores the bare stamp and its version; an unversioned text is stored "
        "as it is and leaves stamp_version unchanged."},
       {"stamp_version",
        "How the stamp was made (int): 0 derived from a CE stamp, 1 and 2 read from an "
        "unversioned stamp (2: with IsSetXSS), 3 the default; written in front of the stamp "
        "as \"V<version>:\"."},
       {"custom_data",
        "Free custom data (str). The text \"null\" stands for none: it is not written. Setting "
        "it applies the limits (256 characters, CUSTOM_DATA_LIMIT): a longer value raises "
        "ValueError and the old one stays."},
       {"is_local",
        "The local flag (bool); the first reference of a table that is not local is its "
        "root."}},
      {&kXcadId<Handle>, &kTesmoId<Handle>, &kStamp<Handle>, &kStampVersion<Handle>,
       &kCustomData<Handle>, &kIsLocal<Handle>});
  cls.def(
         "compare_stamp",
         [kind](const Handle& h, const py::object& other) -> bool {
           if (py::isinstance<py::str>(other)) {
             return h.CompareXSS(FromPython(other.cast<std::string>()));
           }
           if (py::isinstance<Handle>(other)) return h.CompareXSS(other.cast<const Handle&>());
           throw py::type_error(std::string("compare_stamp() takes a str or another ") + kind +
                                ", not " +
                                std::string(py::str(py::type::of(other).attr("__name__"))) + ".");
         },
         py::arg("other"),
         "True when the bare stamp equals `other`'s bare stamp (another object of the same "
         "kind) or the text `other` exactly (a str, not stripped of a version prefix); "
         "TypeError for anything else.")
      .def("__eq__", &SameObject<Handle>, py::is_operator(),
           (std::string("True when both stand for the same library ") + kind +
            " (one shared handle), whatever their fields.")
               .c_str())
      .def("__hash__", &ObjectHash<Handle>);
}

// ---- Entries as their fields, for pickle and copy ------------------------------------------

// (xcad_id, tesmo_id, stamp, stamp_version, custom_data, is_local): the bare stamp and its
// version travel apart, so that any bare stamp comes back as it was.
template <typename Handle>
py::tuple CommonState(const Handle& h) {
  const auto content = XCADPrivateAccess::GetPrivate(h);
  return py::make_tuple(ToPython(h.GetXCADID()), ToPython(h.GetTesmoID()),
                        ToPython(content->GetXSStamp()), content->GetXSSVersion(),
                        ToPython(h.GetCustomData()), h.GetIsLocal());
}

// The versioned form that the value constructors split back into this bare stamp (they strip
// one version prefix); the version is set afterwards, whatever it is.
VRNUnicodeString StampText(const py::tuple& state, std::size_t at) {
  return FromPython("V3:" + state[at].cast<std::string>());
}

py::tuple InstanceState(const XCADMappingInstance& h) {
  return py::make_tuple(CommonState(h), ToPython(h.GetRefID()));
}

XCADMappingInstance InstanceFromState(const py::tuple& state) {
  const auto common = state[0].cast<py::tuple>();
  XCADMappingInstance instance(FromPython(common[0].cast<std::string>()),
                               FromPython(common[1].cast<std::string>()), StampText(common, 2),
                               FromPython(state[1].cast<std::string>()),
                               FromPython(common[4].cast<std::string>()), common[5].cast<bool>());
  XCADPrivateAccess::GetPrivate(instance)->SetXSSVersion(common[3].cast<int>());
  return instance;
}

py::tuple ReferenceState(XCADMappingReference& h) {
  py::list instances;
  for (const XCADMappingInstance& instance : h.GetInstances()) {
    instances.append(InstanceState(instance));
  }
  return py::make_tuple(CommonState(h), py::tuple(instances));
}

XCADMappingReference ReferenceFromState(const py::tuple& state) {
  const auto common = state[0].cast<py::tuple>();
  XCADMappingReference reference(FromPython(common[0].cast<std::string>()),
                                 FromPython(common[1].cast<std::string>()), StampText(common, 2),
                                 FromPython(common[4].cast<std::string>()), common[5].cast<bool>());
  XCADPrivateAccess::GetPrivate(reference)->SetXSSVersion(common[3].cast<int>());
  for (const py::handle item : state[1].cast<py::tuple>()) {
    AddInstance(reference, InstanceFromState(item.cast<py::tuple>()));
  }
  return reference;
}

// A table travels as its text (the envelope), with the version and the facts of its read.
py::tuple TableState(TableObject& table) {
  return py::make_tuple(Dumps(table, true), TableVersion(table), table.read.enveloped,
                        table.read.references, table.read.instances);
}

TableObject TableFromState(const py::tuple& state) {
  TableObject table = LoadText(state[0]);
  XCADPrivateAccess::GetPrivate(table)->SetVersion(state[1].cast<int>());
  table.read = ReadFacts{state[2].cast<bool>(), state[3].cast<int>(), state[4].cast<int>()};
  return table;
}

// ---- Records --------------------------------------------------------------------------------

// One dict per entry, references each followed by their instances, with the same keys for
// both kinds (ref_id is None for a reference): rows for csv.DictWriter or pandas.
py::list Records(TableObject& table) {
  static PyObject* const keys[] = {
      PyUnicode_InternFromString("kind"),        PyUnicode_InternFromString("xcad_id"),
      PyUnicode_InternFromString("tesmo_id"),    PyUnicode_InternFromString("ref_id"),
      PyUnicode_InternFromString("stamp"),       PyUnicode_InternFromString("stamp_version"),
      PyUnicode_InternFromString("custom_data"), PyUnicode_InternFromString("is_local")};
  static PyObject* const reference_kind = PyUnicode_InternFromString("reference");
  static PyObject* const instance_kind = PyUnicode_InternFromString("instance");
  py::list rows;
  auto add = [&rows](PyObject* kind, const XCADMappingObject& entry, PyObject* ref_id) {
    const auto content = XCADPrivateAccess::GetPrivate(entry);
    PyObject* values[] = {kind,
                          NewStr(entry.GetXCADID().Utf8()),
                          NewStr(entry.GetTesmoID().Utf8()),
                          ref_id,
                          NewStr(content->GetXSStamp().Utf8()),
                          PyLong_FromLong(content->GetXSSVersion()),
                          NewStr(entry.GetCustomData().Utf8()),
                          PyBool_FromLong(entry.GetIsLocal() ? 1 : 0)};
    Py_INCREF(kind);
    auto row = py::reinterpret_steal<py::dict>(PyDict_New());
    bool failed = !row;
    for (std::size_t i = 0; i < std::size(values); ++i) {
      if (values[i] == nullptr) {
        failed = true;
        continue;
      }
      if (!failed && PyDict_SetItem(row.ptr(), keys[i], values[i]) != 0) failed = true;
      Py_DECREF(values[i]);
    }
    if (failed) throw py::error_already_set();
    rows.append(row);
  };
  for (XCADMappingReference& reference : table.GetReferences()) {
    Py_INCREF(Py_None);
    add(reference_kind, reference, Py_None);
    for (const XCADMappingInstance& instance : reference.GetInstances()) {
      add(instance_kind, instance, NewStr(instance.GetRefID().Utf8()));
    }
  }
  return rows;
}

// A new Python object for a copy of `handle` (sharing its entry), as py::cast makes it but
// without entering it into pybind11's table of wrapped C++ pointers: that table serves to hand
// back one Python object per C++ object, which a fresh copy never needs, and it costs a hash
// insertion and removal per item of a walk.
template <typename Handle>
PyObject* NewEntryObject(const Handle& handle) {
  static const py::detail::type_info* const info = py::detail::get_type_info(typeid(Handle));
  PyObject* self = py::detail::make_new_instance(info->type);
  if (self == nullptr) return nullptr;
  auto* instance = reinterpret_cast<py::detail::instance*>(self);
  py::detail::value_and_holder held = instance->get_value_and_holder(info, false);
  try {
    held.value_ptr() = new Handle(handle);
  } catch (...) {
    Py_DECREF(self);
    return SetPythonError();
  }
  new (std::addressof(held.holder<std::unique_ptr<Handle>>()))
      std::unique_ptr<Handle>(held.value_ptr<Handle>());
  held.set_holder_constructed();
  instance->owned = true;
  return self;
}

// A live, read-only sequence view on a list of the library (the references of a table, the
// instances of a reference). It keeps the list's owner alive and reads the list at each access,
// so it follows later changes; items are made when they are asked for.
template <typename Owner, typename Handle>
struct LiveList {
  Owner owner;
  std::vector<Handle>& (*list)(Owner&);

  std::size_t Size() { return list(owner).size(); }
  py::object At(py::ssize_t index) {
    auto& items = list(owner);
    const auto size = static_cast<py::ssize_t>(items.size());
    if (index < 0) index += size;
    if (index < 0 || index >= size) throw py::index_error("index out of range");
    auto item =
        py::reinterpret_steal<py::object>(NewEntryObject(items[static_cast<std::size_t>(index)]));
    if (!item) throw py::error_already_set();
    return item;
  }
};

// The iterator of a live list, a type of CPython's own: its end is a null return without an
// exception (a bound __next__ would end every list with a thrown C++ exception).
template <typename View>
struct ListIterator {
  PyObject_HEAD PyObject* view_object;  // strong reference; null once the end was reached
  View* view;
  std::size_t next;

  static inline PyTypeObject* type = nullptr;

  static void Dealloc(PyObject* self) {
    auto* it = reinterpret_cast<ListIterator*>(self);
    Py_XDECREF(it->view_object);
    PyTypeObject* own_type = Py_TYPE(self);
    own_type->tp_free(self);
    Py_DECREF(own_type);
  }

  static PyObject* Next(PyObject* self) {
    auto* it = reinterpret_cast<ListIterator*>(self);
    if (it->view_object == nullptr) return nullptr;
    auto& items = it->view->list(it->view->owner);
    if (it->next >= items.size()) {
      Py_CLEAR(it->view_object);
      return nullptr;
    }
    return NewEntryObject(items[it->next++]);
  }

  static void MakeType(py::module_& module, const char* qualified_name, const char* doc) {
    static PyType_Slot slots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(&Dealloc)},
                                  {Py_tp_iter, reinterpret_cast<void*>(&PyObject_SelfIter)},
                                  {Py_tp_iternext, reinterpret_cast<void*>(&Next)},
                                  {Py_tp_doc, const_cast<char*>(doc)},
                                  {0, nullptr}};
    static PyType_Spec type_spec = {qualified_name, sizeof(ListIterator), 0,
                                    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
    type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&type_spec));
    if (type == nullptr) throw py::error_already_set();
    const char* short_name = std::strrchr(qualified_name, '.') + 1;
    module.add_object(short_name, reinterpret_cast<PyObject*>(type));
  }

  static py::object Make(py::object view_object) {
    auto made = py::reinterpret_steal<py::object>(Iterate(view_object.ptr()));
    if (!made) throw py::error_already_set();
    return made;
  }

  // The view's iterator slot (iter() and for loops call it without a bound function).
  static PyObject* Iterate(PyObject* view_object) {
    View* view = HandleOf<View>(view_object);
    if (view == nullptr) return nullptr;
    auto* it = PyObject_New(ListIterator, type);
    if (it == nullptr) return nullptr;
    Py_INCREF(view_object);
    it->view_object = view_object;
    it->view = view;
    it->next = 0;
    return reinterpret_cast<PyObject*>(it);
  }
};

template <typename Owner, typename Handle>
void BindLiveList(py::module_& module, const char* name, const char* iterator_name,
                  const char* doc) {
  using View = LiveList<Owner, Handle>;
  using Iterator = ListIterator<View>;
  Iterator::MakeType(module, iterator_name, "Iterator over a live list of the library.");
  py::class_<View> cls(module, name, doc);
  cls.def("__len__", &View::Size, "Number of items now in the list.")
      .def("__getitem__", &View::At, py::arg("index"),
           "The item at `index` (negative counts from the end); IndexError when out of range.")
      .def(
          "__getitem__",
          [](View& view, const py::slice& slice) {
            std::size_t start, stop, step, count;
            if (!slice.compute(view.Size(), &start, &stop, &step, &count)) {
              throw py::error_already_set();
            }
            py::list items;
            for (std::size_t i = 0; i < count; ++i) {
              items.append(view.At(static_cast<py::ssize_t>(start + i * step)));
            }
            return items;
          },
          py::arg("slice"), "The items of `slice`, as a list.")
      .def("__iter__", &Iterator::Make, "Iterates over the list as it is at each step.")
      .def("__bool__", [](View& view) { return view.Size() != 0; })
      .def("__repr__", [name](View& view) {
        return "<xcadsession." + std::string(name) + " of " + std::to_string(view.Size()) +
               " items>";
      });
  reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_iter = &Iterator::Iterate;
  PyType_Modified(reinterpret_cast<PyTypeObject*>(cls.ptr()));
  MakeNewRefused(cls, std::string("xcadsession.") + name +
                          " objects are views that tables and references give; they cannot be "
                          "made.");
}

std::vector<XCADMappingReference>& TableReferences(XCADMappingTable& table) {
  return table.GetReferences();
}

std::vector<XCADMappingInstance>& ReferenceInstances(XCADMappingReference& reference) {
  return reference.GetInstances();
}

using ReferenceList = LiveList<XCADMappingTable, XCADMappingReference>;
using InstanceList = LiveList<XCADMappingReference, XCADMappingInstance>;

// Read only: the live instance list of a reference.
const FieldAccess<XCADMappingReference> kInstances{
    [](XCADMappingReference& h) {
      return NewEntryObject(InstanceList{h, &ReferenceInstances});
    },
    nullptr};

// ---- Stamps -------------------------------------------------------------------------------------

py::str CeStamp(const std::string& ce_stamp) {
  VRNUnicodeString stamp;
  const HRESULT status = XCADSynchroStampServices::GetXSSFromCES(FromPython(ce_stamp), stamp);
  if (FAILED(status)) {
    throw std::runtime_error("The library refused the CE stamp (status " + StatusHex(status) +
                             ").");
  }
  return ToPython(stamp);
}

py::str MapStamp(const std::map<std::string, std::optional<std::string>>& parameters) {
  const std::vector<xcadtools::StringParameter> values(parameters.begin(), parameters.end());
  std::string stamp;
  std::string error;
  const HRESULT status = xcadtools::ComputeStringStamp(values, stamp, error);
  if (FAILED(status)) {
    if (!error.empty()) error[0] = static_cast<char>(std::toupper(error[0]));
    throw std::runtime_error(error + " (status " + StatusHex(status) + ").");
  }
  return ToPython(VRNUnicodeString(std::move(stamp)));
}

// ---- Comparison --------------------------------------------------------------------------

// A changed field's value as the Python type it has in mapping texts.
py::object FieldValue(XCADMappingDiff::Field field, const VRNUnicodeString& value) {
  if (field == XCADMappingDiff::Field::kIsLocal) return py::bool_(value.Utf8() == "true");
  if (field == XCADMappingDiff::Field::kStampVersion) return py::int_(std::stoi(value.Utf8()));
  return ToPython(value);
}

py::list EntryList(const std::vector<XCADMappingDiff::Entry>& entries, bool instance) {
  py::list list;
  for (const auto& entry : entries) {
    py::dict item;
    item["xCADId"] = ToPython(entry.xcadId);
    if (instance) item["reference"] = ToPython(entry.reference);
    list.append(item);
  }
  return list;
}

py::dict CountsDict(const XCADMappingDiff::Counts& counts) {
  py::dict dict;
  dict["added"] = counts.added;
  dict["removed"] = counts.removed;
  dict["changed"] = counts.changed;
  dict["renamed"] = counts.renamed;
  dict["moved"] = counts.moved;
  dict["ambiguous"] = counts.ambiguous;
  return dict;
}

// The comparison as the dict that xcadmap diff --json prints (same keys, same order, same
// values), built from the library's changes; "old" and "new" are the names given (None stays
// None).
py::dict DiffDict(TableObject& before, TableObject& after, py::object old_name,
                  py::object new_name) {
  using Kind = XCADMappingDiff::Kind;
  XCADMappingDiff diff;
  if (FAILED(XCADMappingDiff::Compare(before, after, diff))) throw std::bad_alloc();
  py::dict result;
  result["old"] = old_name;
  result["new"] = new_name;
  py::dict versions;
  versions["old"] = diff.GetOldVersion();
  versions["new"] = diff.GetNewVersion();
  result["versions"] = versions;
  py::list differences;
  for (const auto& change : diff.GetChanges()) {
    const bool instance = change.object == XCADMappingDiff::Object::kInstance;
    py::dict item;
    item["change"] = XCADMappingDiff::KindName(change.kind);
    item["object"] = XCADMappingDiff::ObjectName(change.object);
    if (instance) item["reference"] = ToPython(change.reference);
    item["xCADId"] = ToPython(change.xcadId);
    if (change.kind == Kind::kRenamed || !change.from.Utf8().empty()) {
      item["from"] = ToPython(change.from);
    }
    if (change.kind == Kind::kMoved) item["fromReference"] = ToPython(change.fromReference);
    if (!change.fields.empty()) {
      py::dict fields;
      for (const auto& field : change.fields) {
        py::dict values;
        values["old"] = FieldValue(field.field, field.oldValue);
        values["new"] = FieldValue(field.field, field.newValue);
        fields[XCADMappingDiff::FieldName(field.field)] = values;
      }
      item["fields"] = fields;
    }
    if (change.kind == Kind::kAmbiguous) {
      item["old"] = EntryList(change.oldEntries, instance);
      item["new"] = EntryList(change.newEntries, instance);
    }
    differences.append(item);
  }
  result["differences"] = differences;
  py::dict summary;
  summary["references"] = CountsDict(diff.GetCounts(XCADMappingDiff::Object::kReference));
  summary["instances"] = CountsDict(diff.GetCounts(XCADMappingDiff::Object::kInstance));
  py::dict field_counts;
  for (int f = 0; f < XCADMappingDiff::kFieldCount; ++f) {
    const auto field = static_cast<XCADMappingDiff::Field>(f);
    field_counts[XCADMappingDiff::FieldName(field)] = diff.GetFieldCount(field);
  }
  summary["fields"] = field_counts;
  result["summary"] = summary;
  result["equal"] = diff.IsEqual();
  return result;
}

}  // namespace

PYBIND11_MODULE(_xcadsession, module) {
  module.doc() =
      "The XCADSession library's mapping tables, texts and stamps (the compiled part of the "
      "xcadsession package; use the package).";
  // The classes are the package's: registered under its name, so that help() and the
  // signatures call them xcadsession.Table and the like rather than by this module's name.
  const py::object own_name = module.attr("__name__");
  module.attr("__name__") = "xcadsession";

  module.attr("__version__") = XCADSessionVersion();  // the library the module runs with
  module.attr("S_OK") = S_OK;
  module.attr("E_FAIL") = E_FAIL;
  module.attr("CURRENT_VERSION") = XCADMappingPrivateTable::GetCurrentVersion();

  py::class_<XCADMappingInstance> instance(
      module, "Instance",
      "An instance of a reference: an entry of a mapping table with the XCAD identifier of the "
      "reference it instantiates (ref_id).\n\n"
      "An Instance is a handle on the library's instance: the Instance objects taken from a "
      "reference, and the one that was added to it, all stand for one instance, and a change "
      "through one is seen through every other. == tells whether two stand for the same one. "
      "pickle and copy give a new instance with the same fields.");
  instance
      .def(py::init([](const std::string& xcad_id, const std::string& tesmo_id,
                       const std::string& ref_id, const std::string& stamp,
                       const std::string& custom_data, bool is_local) {
             return XCADMappingInstance(FromPython(xcad_id), FromPython(tesmo_id),
                                        FromPython(stamp), FromPython(ref_id),
                                        FromPython(custom_data), is_local);
           }),
           py::arg("xcad_id"), py::arg("tesmo_id"), py::arg("ref_id"), py::arg("stamp") = "",
           py::arg("custom_data") = "", py::arg("is_local") = false,
           "A new instance with these values. A versioned stamp (\"V3:...\") is split into the "
           "bare stamp and its version; an unversioned one gets version 3. No length limits "
           "apply here, as for text that is read.")
      .def("__reduce__",
           [](const XCADMappingInstance& h) {
             return py::make_tuple(py::module_::import("xcadsession._state").attr("instance"),
                                   py::make_tuple(InstanceState(h)));
           })
      .def("__repr__", [](const XCADMappingInstance& h) {
        return py::str("<xcadsession.Instance xcad_id={!r} tesmo_id={!r} ref_id={!r}>")
            .format(ToPython(h.GetXCADID()), ToPython(h.GetTesmoID()), ToPython(h.GetRefID()));
      });
  BindObjectFields(instance, "instance");
  AddFields<XCADMappingInstance>(
      instance,
      {{"ref_id",
        "XCAD identifier of the reference that this instance instantiates (str); stored as "
        "data, it plays no part in attaching the instance."}},
      {&kRefId});
  MakeNewComplete(instance, py::make_tuple("", "", ""));

  BindLiveList<XCADMappingReference, XCADMappingInstance>(
      module, "InstanceList", "xcadsession.InstanceListIterator",
      "The live instance list of a reference: len(), indexing, slicing and iteration. It "
      "follows the reference's changes; add instances with Reference.add_instance.");

  py::class_<XCADMappingReference> reference(
      module, "Reference",
      "A reference of a mapping table: an entry with its ordered list of instances.\n\n"
      "A Reference is a handle on the library's reference: the Reference objects taken from a "
      "table, and the one that was added to it, all stand for one reference, and a change "
      "through one is seen through every other. == tells whether two stand for the same one. "
      "pickle and copy give a new reference with the same fields and copies of its instances.");
  reference
      .def(py::init([](const std::string& xcad_id, const std::string& tesmo_id,
                       const std::string& stamp, const std::string& custom_data, bool is_local) {
             return XCADMappingReference(FromPython(xcad_id), FromPython(tesmo_id),
                                         FromPython(stamp), FromPython(custom_data), is_local);
           }),
           py::arg("xcad_id"), py::arg("tesmo_id"), py::arg("stamp") = "",
           py::arg("custom_data") = "", py::arg("is_local") = false,
           "A new reference with these values and no instances. A versioned stamp (\"V3:...\") "
           "is split into the bare stamp and its version; an unversioned one gets version 3. "
           "No length limits apply here, as for text that is read.")
      .def("add_instance", &AddInstance, py::arg("instance"),
           "Appends `instance` (shared, not copied). Raises MappingError (kind duplicate-id) "
           "when the reference already holds an instance with the same XCAD or PLM "
           "identifier.")
      .def("remove_instance", &RemoveInstance, py::arg("instance"),
           "Removes `instance`, which must be one of the reference's own (==); ValueError "
           "when it is not.")
      .def("__reduce__",
           [](XCADMappingReference& h) {
             return py::make_tuple(py::module_::import("xcadsession._state").attr("reference"),
                                   py::make_tuple(ReferenceState(h)));
           })
      .def("__repr__", [](XCADMappingReference& h) {
        return py::str("<xcadsession.Reference xcad_id={!r} tesmo_id={!r}, {} instances>")
            .format(ToPython(h.GetXCADID()), ToPython(h.GetTesmoID()), h.GetInstances().size());
      });
  BindObjectFields(reference, "reference");
  AddFields<XCADMappingReference>(
      reference, {{"instances", "The reference's instances, in order (a live sequence)."}},
      {&kInstances});
  MakeNewComplete(reference, py::make_tuple("", ""));

  BindLiveList<XCADMappingTable, XCADMappingReference>(
      module, "ReferenceList", "xcadsession.ReferenceListIterator",
      "The live reference list of a table: len(), indexing, slicing and iteration. It follows "
      "the table's changes; add references with Table.add_reference.");

  py::class_<TableObject> table(
      module, "Table",
      "The XCAD mapping table of one owner: an ordered list of references, each with its "
      "instances, and the format version it was read in.\n\n"
      "Made empty by Table(), or read from text by load() and load_file(). Written by dumps() "
      "and save(). len() and iteration are those of its references. pickle and copy give a "
      "new table read from its text, with the same version and read facts.");
  table.def(py::init<>(), "A new, empty table of the current version.")
      .def_property_readonly("version", &TableVersion,
                             "Format version (int): the version of the text the table was read "
                             "from (6 to 12), or the current version for a new table. The "
                             "writer always writes the current version.")
      .def_property_readonly(
          "enveloped", [](const TableObject& t) { return t.read.enveloped; },
          "True when the table was read from a text in the compressed envelope; False for "
          "plain JSON and for a new table.")
      .def_property_readonly(
          "read_references", [](const TableObject& t) { return t.read.references; },
          "How many references the read of the text found (int); 0 for a new table. Later "
          "changes do not count: len() is the number now.")
      .def_property_readonly(
          "read_instances", [](const TableObject& t) { return t.read.instances; },
          "How many instances the read of the text found (int); 0 for a new table.")
      .def_property_readonly(
          "references",
          [](TableObject& t) {
            return ReferenceList{t, &TableReferences};
          },
          "The table's references, in order (a live sequence).")
      .def_property_readonly(
          "root",
          [](TableObject& t) -> py::object {
            XCADMappingReference root;
            if (FAILED(t.GetRootReference(root))) return py::none();
            return py::cast(root);
          },
          "The root reference (the first that is not local), or None.")
      .def(
          "find",
          [](TableObject& t, std::optional<std::string> xcad_id,
             std::optional<std::string> tesmo_id) -> py::object {
            if (xcad_id.has_value() == tesmo_id.has_value()) {
              throw py::type_error("find() takes exactly one of xcad_id and tesmo_id.");
            }
            const bool by_xcad = xcad_id.has_value();
            const VRNUnicodeString id = FromPython(by_xcad ? *xcad_id : *tesmo_id);
            XCADMappingReference found_reference;
            if (SUCCEEDED(by_xcad ? t.GetReferenceFromXCADId(id, found_reference)
                                  : t.GetReferenceFromTesmoId(id, found_reference))) {
              return py::cast(found_reference);
            }
            XCADMappingInstance found_instance;
            if (SUCCEEDED(by_xcad ? t.GetInstanceFromXCADId(id, found_instance)
                                  : t.GetInstanceFromTesmoId(id, found_instance))) {
              return py::cast(found_instance);
            }
            return py::none();
          },
          py::arg("xcad_id") = py::none(), py::arg("tesmo_id") = py::none(),
          "The first reference, else the first instance, whose XCAD identifier (or PLM "
          "identifier: give exactly one) equals the text; None when there is none.")
      .def("add_reference", &AddReference, py::arg("reference"),
           "Appends `reference` (shared, not copied). Raises MappingError when the table holds "
           "a reference with the same XCAD or PLM identifier (kind duplicate-id), or when "
           "`reference` is not local and the table already has a root reference (kind "
           "second-root).")
      .def("remove_reference", &RemoveReference, py::arg("reference"),
           "Removes `reference` with its instances; it must be one of the table's own (==): "
           "ValueError when it is not.")
      .def("records", &Records,
           "One dict per entry, each reference followed by its instances, with the keys kind "
           "(\"reference\" or \"instance\"), xcad_id, tesmo_id, ref_id (None for a "
           "reference), stamp, stamp_version, custom_data and is_local: rows for "
           "csv.DictWriter or pandas.DataFrame.")
      .def("dumps", &Dumps, py::arg("envelope") = true,
           "The table as the library writes it (str): JSON of the current version in the "
           "compressed envelope, or plain JSON with envelope=False. (When the envelope cannot "
           "be made, the library gives plain JSON in either case.)")
      .def("save", &Save, py::arg("path"), py::arg("envelope") = true,
           "Writes the table to the file `path` (str or os.PathLike), as dumps(envelope) gives "
           "it, in UTF-8. Nothing follows the text, not even a line break, so that the file "
           "holds exactly what the library stores. An existing file is replaced.")
      .def(
          "__len__", [](TableObject& t) { return t.GetReferences().size(); },
          "Number of references.")
      .def(
          "__iter__",
          [](TableObject& t) {
            return ListIterator<ReferenceList>::Make(py::cast(ReferenceList{t, &TableReferences}));
          },
          "Iterates over the references.")
      .def("__reduce__",
           [](TableObject& t) {
             return py::make_tuple(py::module_::import("xcadsession._state").attr("table"),
                                   py::make_tuple(TableState(t)));
           })
      .def("__repr__", [](TableObject& t) {
        return "<xcadsession.Table version " + std::to_string(TableVersion(t)) + ", " +
               std::to_string(t.GetReferences().size()) + " references>";
      });
  MakeNewComplete(table, py::make_tuple());

  module.def("_load", &LoadText, py::arg("text"),
             "Reads a mapping text (str or bytes) into a new Table; raises MappingError.");
  module.def(
      "_load_stored",
      [](const py::bytes& file) {
        std::string text = file;
        xcadtools::TrimToStoredText(text);  // the rule xcadmap reads files with
        return Load(std::move(text));
      },
      py::arg("file"),
      "Reads the stored text of a file's bytes (without its trailing JSON white space) into a "
      "new Table; raises MappingError.");
  module.def("_diff", &DiffDict, py::arg("old"), py::arg("new"), py::arg("old_name"),
             py::arg("new_name"),
             "The comparison of two tables as the dict of diff(), with the names given.");
  module.def("ce_stamp", &CeStamp, py::arg("ce_stamp"),
             "The stamp derived from a CE stamp, in its \"V0XSS:\" form (str). The CE stamp is "
             "taken whole: a wrapper such as \"CESv1(x'...')\" is part of it.");
  module.def("_map_stamp", &MapStamp, py::arg("parameters"),
             "The map-form stamp of string parameters (None: unset).");
  module.attr("__name__") = own_name;

  // Called by xcadsession._state, which pickle names.
  module.def("_table_from_state", &TableFromState, py::arg("state"),
             "A table from the state that pickle keeps (its text, version and read facts).");
  module.def("_reference_from_state", &ReferenceFromState, py::arg("state"),
             "A reference from the state that pickle keeps (its fields and instances).");
  module.def("_instance_from_state", &InstanceFromState, py::arg("state"),
             "An instance from the state that pickle keeps (its fields).");
}
