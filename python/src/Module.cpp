// _xcadsession: the library's mapping tables, texts and stamps as a Python extension module.
//
// The Python objects are thin wrappers over the library's own handles: a Table holds an
// XCADMappingTable, a Reference an XCADMappingReference, an Instance an XCADMappingInstance.
// Copies of those handles share their content, so every Python object taken from a table (or
// made and added to one) stands for the library's object itself, and a change through one is
// seen through all. Nothing is converted ahead of use: a table read from text stays the
// library's table, and a field becomes a Python value when it is asked for.
//
// The package's __init__.py re-exports what is public and adds the parts written in Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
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

// Raises xcadsession.MappingError (defined in Python, in xcadsession._errors).
[[noreturn]] void RaiseMappingError(HRESULT status, const std::string& reason,
                                    const std::string& xcad_id, int line = 0, int column = 0,
                                    long long offset = -1) {
  py::object type = py::module_::import("xcadsession._errors").attr("MappingError");
  py::object error =
      type(ToPython(VRNUnicodeString(reason)), py::arg("status") = status,
           py::arg("xcad_id") = ToPython(VRNUnicodeString(xcad_id)), py::arg("line") = line,
           py::arg("column") = column, py::arg("offset") = offset);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

std::string Quoted(const VRNUnicodeString& text) { return "'" + text.Utf8() + "'"; }

// ---- Tables from text, and back -------------------------------------------------------------

XCADMappingTable Load(std::string text) {
  XCADMappingTable table;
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
      reason = "the text is not a mapping table that the library accepts" +
               (sentence.empty() ? "" : ": " + sentence) + " (status " + StatusHex(status) + ")";
    }
    RaiseMappingError(status, reason, report.xcadId.Utf8(), report.line, report.column,
                      report.offset);
  }
  return table;
}

XCADMappingTable LoadText(const py::object& text) {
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

int TableVersion(XCADMappingTable& table) {
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  return content != nullptr ? content->GetVersion() : XCADMappingPrivateTable::GetCurrentVersion();
}

// The writer leaves "XCADSynchroStamp" out for an entry without a stamp, and the reader refuses
// every entry without it: such a table would be written but would never read back. It is
// refused before anything is written.
void RefuseEntriesWithoutStamp(XCADMappingTable& table) {
  for (XCADMappingReference& reference : table.GetReferences()) {
    if (XCADPrivateAccess::GetPrivate(reference)->GetXSStamp().IsEmpty()) {
      RaiseMappingError(E_FAIL,
                        "the reference " + Quoted(reference.GetXCADID()) +
                            " has no stamp: its text would not read back",
                        reference.GetXCADID().Utf8());
    }
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      if (XCADPrivateAccess::GetPrivate(instance)->GetXSStamp().IsEmpty()) {
        RaiseMappingError(E_FAIL,
                          "the instance " + Quoted(instance.GetXCADID()) + " of the reference " +
                              Quoted(reference.GetXCADID()) +
                              " has no stamp: its text would not read back",
                          instance.GetXCADID().Utf8());
      }
    }
  }
}

py::str Dumps(XCADMappingTable& table, bool envelope) {
  RefuseEntriesWithoutStamp(table);
  VRNUnicodeString text = XCADMappingParser::TranslateToString(table);
  // The writer gives the envelope, or the plain JSON text when the envelope could not be made.
  if (!envelope && XCADMappingParser::IsEnvelope(text.Utf8())) {
    const HRESULT status = XCADMappingParser::TryDecompressMT(text);
    if (FAILED(status)) {
      throw std::runtime_error("the envelope written by the library does not open (status " +
                               StatusHex(status) + ")");
    }
  }
  return ToPython(text);
}

// ---- Refusals of the table and of a reference, in words -------------------------------------

template <typename List, typename Entry>
std::string DuplicateReason(const List& list, const Entry& entry, const char* what,
                            const char* where) {
  for (const auto& held : list) {
    if (held.GetXCADID() == entry.GetXCADID()) {
      return std::string("the ") + where + " already holds " + what + " with the XCAD identifier " +
             Quoted(entry.GetXCADID());
    }
    if (held.GetTesmoID() == entry.GetTesmoID()) {
      return std::string("the ") + where + " already holds " + what + " (" +
             Quoted(held.GetXCADID()) + ") with the PLM identifier " + Quoted(entry.GetTesmoID());
    }
  }
  return {};
}

void AddReference(XCADMappingTable& table, XCADMappingReference& reference) {
  if (SUCCEEDED(table.AddReference(reference))) return;
  std::string reason = DuplicateReason(table.GetReferences(), reference, "a reference", "table");
  if (reason.empty()) {
    XCADMappingReference root;
    const std::string root_id =
        SUCCEEDED(table.GetRootReference(root)) ? " (" + Quoted(root.GetXCADID()) + ")" : "";
    reason = "the table already has a root reference" + root_id +
             "; a second reference that is not local is refused";
  }
  RaiseMappingError(E_FAIL, reason, reference.GetXCADID().Utf8());
}

void AddInstance(XCADMappingReference& reference, const XCADMappingInstance& instance) {
  if (SUCCEEDED(reference.AddInstance(instance))) return;
  std::string reason =
      DuplicateReason(reference.GetInstances(), instance, "an instance", "reference");
  if (reason.empty()) reason = "the reference refused the instance";
  RaiseMappingError(E_FAIL, reason + " (reference " + Quoted(reference.GetXCADID()) + ")",
                    instance.GetXCADID().Utf8());
}

// ---- Fields -----------------------------------------------------------------------------------

// The setters of the library refuse a value beyond a length limit silently (they log it and
// keep the old value); in Python a refused value is an error.
template <typename Handle>
void SetXcadId(Handle& handle, const std::string& value) {
  handle.SetXCADID(FromPython(value));
  if (handle.GetXCADID().Utf8() != value) {
    throw py::value_error("xcad_id refused: longer than the limit set by XCADID_LIMIT");
  }
}

template <typename Handle>
void SetCustomData(Handle& handle, const std::string& value) {
  handle.SetCustomData(FromPython(value));
  if (handle.GetCustomData().Utf8() != value) {
    throw py::value_error(
        "custom_data refused: longer than 256 characters or than the limit set by "
        "CUSTOM_DATA_LIMIT");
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

// Binds the fields that references and instances have in common.
template <typename Class>
void BindObjectFields(Class& cls, const char* kind) {
  using Handle = typename Class::type;
  cls.def_property(
         "xcad_id", [](const Handle& h) { return ToPython(h.GetXCADID()); }, &SetXcadId<Handle>,
         "Identifier of the object in the external CAD session (str). Setting it applies the "
         "length limit of XCADID_LIMIT: a longer value raises ValueError and the old one stays.")
      .def_property(
          "tesmo_id", [](const Handle& h) { return ToPython(h.GetTesmoID()); },
          [](Handle& h, const std::string& value) { h.SetTesmoID(FromPython(value)); },
          "Text form of the PLM object's identifier (str), stored unchanged.")
      .def_property(
          "stamp",
          [](const Handle& h) { return ToPython(XCADPrivateAccess::GetPrivate(h)->GetXSStamp()); },
          [](Handle& h, const std::string& value) { h.SetXSStamp(FromPython(value)); },
          "The bare synchronization stamp (str). Setting a versioned text (\"V3:...\", "
          "\"V0XSS:...\") stores the bare stamp and its version; an unversioned text is stored "
          "as it is and leaves stamp_version unchanged.")
      .def_property(
          "stamp_version",
          [](const Handle& h) { return XCADPrivateAccess::GetPrivate(h)->GetXSSVersion(); },
          [](Handle& h, int version) { XCADPrivateAccess::GetPrivate(h)->SetXSSVersion(version); },
          "How the stamp was made (int): 0 derived from a CE stamp, 1 and 2 read from an "
          "unversioned stamp (2: with IsSetXSS), 3 the default; written in front of the stamp "
          "as \"V<version>:\".")
      .def_property(
          "custom_data", [](const Handle& h) { return ToPython(h.GetCustomData()); },
          &SetCustomData<Handle>,
          "Free custom data (str). The text \"null\" stands for none: it is not written. Setting "
          "it applies the limits (256 characters, CUSTOM_DATA_LIMIT): a longer value raises "
          "ValueError and the old one stays.")
      .def_property(
          "is_local", [](const Handle& h) { return h.GetIsLocal(); },
          [](Handle& h, bool value) { XCADPrivateAccess::GetPrivate(h)->SetIsLocal(value); },
          "The local flag (bool); the first reference of a table that is not local is its root.")
      .def(
          "compare_stamp",
          [](const Handle& h, const py::object& other) {
            if (py::isinstance<py::str>(other)) {
              return h.CompareXSS(FromPython(other.cast<std::string>()));
            }
            return h.CompareXSS(other.cast<const Handle&>());
          },
          py::arg("other"),
          "True when the bare stamp equals `other`'s bare stamp (another object of the same "
          "kind) or the text `other` exactly (a str, not stripped of a version prefix).")
      .def("__eq__", &SameObject<Handle>, py::is_operator(),
           (std::string("True when both stand for the same library ") + kind +
            " (one shared handle), whatever their fields.")
               .c_str())
      .def("__hash__", &ObjectHash<Handle>);
}

// A live, read-only sequence view on a list of the library (the references of a table, the
// instances of a reference). It keeps the list's owner alive and reads the list at each access,
// so it follows later changes; items are made when they are asked for.
template <typename Owner, typename Handle>
struct LiveList {
  Owner owner;
  std::vector<Handle>& (*list)(Owner&);

  std::size_t Size() { return list(owner).size(); }
  Handle At(py::ssize_t index) {
    auto& items = list(owner);
    const auto size = static_cast<py::ssize_t>(items.size());
    if (index < 0) index += size;
    if (index < 0 || index >= size) throw py::index_error("index out of range");
    return items[static_cast<std::size_t>(index)];
  }
};

template <typename Owner, typename Handle>
struct LiveListIterator {
  LiveList<Owner, Handle> view;
  std::size_t next = 0;
};

template <typename Owner, typename Handle>
void BindLiveList(py::module_& module, const char* name, const char* iterator_name,
                  const char* doc) {
  using View = LiveList<Owner, Handle>;
  using Iterator = LiveListIterator<Owner, Handle>;
  py::class_<Iterator>(module, iterator_name, "Iterator over a live list of the library.")
      .def("__iter__", [](Iterator& it) -> Iterator& { return it; })
      .def("__next__", [](Iterator& it) {
        if (it.next >= it.view.Size()) throw py::stop_iteration();
        return it.view.At(static_cast<py::ssize_t>(it.next++));
      });
  py::class_<View>(module, name, doc)
      .def("__len__", &View::Size, "Number of items now in the list.")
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
      .def(
          "__iter__", [](View& view) { return Iterator{view}; },
          "Iterates over the list as it is at each step.")
      .def("__bool__", [](View& view) { return view.Size() != 0; })
      .def("__repr__", [name](View& view) {
        return "<xcadsession." + std::string(name) + " of " + std::to_string(view.Size()) +
               " items>";
      });
}

std::vector<XCADMappingReference>& TableReferences(XCADMappingTable& table) {
  return table.GetReferences();
}

std::vector<XCADMappingInstance>& ReferenceInstances(XCADMappingReference& reference) {
  return reference.GetInstances();
}

using ReferenceList = LiveList<XCADMappingTable, XCADMappingReference>;
using InstanceList = LiveList<XCADMappingReference, XCADMappingInstance>;

// ---- Stamps -------------------------------------------------------------------------------------

py::str CeStamp(const std::string& ce_stamp) {
  VRNUnicodeString stamp;
  const HRESULT status = XCADSynchroStampServices::GetXSSFromCES(FromPython(ce_stamp), stamp);
  if (FAILED(status)) {
    throw std::runtime_error("the library refused the CE stamp (status " + StatusHex(status) + ")");
  }
  return ToPython(stamp);
}

py::str MapStamp(const std::map<std::string, std::optional<std::string>>& parameters) {
  const std::vector<xcadtools::StringParameter> values(parameters.begin(), parameters.end());
  std::string stamp;
  std::string error;
  const HRESULT status = xcadtools::ComputeStringStamp(values, stamp, error);
  if (FAILED(status)) {
    throw std::runtime_error(error + " (status " + StatusHex(status) + ")");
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
py::dict DiffDict(XCADMappingTable& before, XCADMappingTable& after, py::object old_name,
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
      "through one is seen through every other. == tells whether two stand for the same one.");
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
      .def_property(
          "ref_id", [](const XCADMappingInstance& h) { return ToPython(h.GetRefID()); },
          [](XCADMappingInstance& h, const std::string& value) { h.SetRefID(FromPython(value)); },
          "XCAD identifier of the reference that this instance instantiates (str); stored as "
          "data, it plays no part in attaching the instance.")
      .def("__repr__", [](const XCADMappingInstance& h) {
        return py::str("<xcadsession.Instance xcad_id={!r} tesmo_id={!r} ref_id={!r}>")
            .format(ToPython(h.GetXCADID()), ToPython(h.GetTesmoID()), ToPython(h.GetRefID()));
      });
  BindObjectFields(instance, "instance");

  BindLiveList<XCADMappingReference, XCADMappingInstance>(
      module, "InstanceList", "InstanceListIterator",
      "The live instance list of a reference: len(), indexing, slicing and iteration. It "
      "follows the reference's changes; add instances with Reference.add_instance.");

  py::class_<XCADMappingReference> reference(
      module, "Reference",
      "A reference of a mapping table: an entry with its ordered list of instances.\n\n"
      "A Reference is a handle on the library's reference: the Reference objects taken from a "
      "table, and the one that was added to it, all stand for one reference, and a change "
      "through one is seen through every other. == tells whether two stand for the same one.");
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
      .def_property_readonly(
          "instances",
          [](XCADMappingReference& h) {
            return InstanceList{h, &ReferenceInstances};
          },
          "The reference's instances, in order (a live sequence).")
      .def("add_instance", &AddInstance, py::arg("instance"),
           "Appends `instance` (shared, not copied). Raises MappingError when the reference "
           "already holds an instance with the same XCAD or PLM identifier.")
      .def("__repr__", [](XCADMappingReference& h) {
        return py::str("<xcadsession.Reference xcad_id={!r} tesmo_id={!r}, {} instances>")
            .format(ToPython(h.GetXCADID()), ToPython(h.GetTesmoID()), h.GetInstances().size());
      });
  BindObjectFields(reference, "reference");

  BindLiveList<XCADMappingTable, XCADMappingReference>(
      module, "ReferenceList", "ReferenceListIterator",
      "The live reference list of a table: len(), indexing, slicing and iteration. It follows "
      "the table's changes; add references with Table.add_reference.");

  py::class_<XCADMappingTable>(
      module, "Table",
      "The XCAD mapping table of one owner: an ordered list of references, each with its "
      "instances, and the format version it was read in.\n\n"
      "Made empty by Table(), or read from text by load() and load_file(). Written by dumps() "
      "and save().")
      .def(py::init<>(), "A new, empty table of the current version.")
      .def_property_readonly("version", &TableVersion,
                             "Format version (int): the version of the text the table was read "
                             "from (6 to 12), or the current version for a new table. The "
                             "writer always writes the current version.")
      .def_property_readonly(
          "references",
          [](XCADMappingTable& t) {
            return ReferenceList{t, &TableReferences};
          },
          "The table's references, in order (a live sequence).")
      .def_property_readonly(
          "root",
          [](XCADMappingTable& t) -> py::object {
            XCADMappingReference root;
            if (FAILED(t.GetRootReference(root))) return py::none();
            return py::cast(root);
          },
          "The root reference (the first that is not local), or None.")
      .def(
          "find",
          [](XCADMappingTable& t, std::optional<std::string> xcad_id,
             std::optional<std::string> tesmo_id) -> py::object {
            if (xcad_id.has_value() == tesmo_id.has_value()) {
              throw py::type_error("find() takes exactly one of xcad_id and tesmo_id");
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
           "a reference with the same XCAD or PLM identifier, or when `reference` is not local "
           "and the table already has a root reference.")
      .def("dumps", &Dumps, py::arg("envelope") = true,
           "The table as the library writes it (str): JSON of the current version in the "
           "compressed envelope, or plain JSON with envelope=False. (When the envelope cannot "
           "be made, the library gives plain JSON in either case.) Raises MappingError when a "
           "reference or instance has no stamp: the library would write it without one, and "
           "such a text does not read back.")
      .def("__repr__", [](XCADMappingTable& t) {
        return "<xcadsession.Table version " + std::to_string(TableVersion(t)) + ", " +
               std::to_string(t.GetReferences().size()) + " references>";
      });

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
}
