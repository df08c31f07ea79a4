/* XCADSession.h: the library's C interface, for programs built with any compiler and for other
 * languages (C#, Rust, Java, Python ctypes) that reach the shared library through C calls. */
#ifndef XCADSESSION_C_API_H
#define XCADSESSION_C_API_H

/** \file XCADSession.h
 * \brief The C interface of the library: mapping tables, their texts, comparison, stamps, the
 * log sink and the version, through opaque handles and status codes.
 *
 * C99, usable from C and C++; it includes no C++ header. Every function is exported from the
 * same shared library (DLL) as the C++ classes, with C linkage.
 *
 * **Handles.** A table (::xcad_table_t), a reference (::xcad_reference_t), an instance
 * (::xcad_instance_t) and a comparison (::xcad_diff_t) are opaque. Whoever receives a handle
 * releases it once with its release function (xcad_table_release(), ...). A reference or
 * instance handle stands for the library's entry, not for a copy: a handle taken from a table
 * and a handle that was added to one see the same data, and a change through one is seen
 * through all. Releasing a handle releases only the caller's share; an entry lives as long as a
 * table or a handle holds it.
 *
 * **Statuses.** Every function that can fail returns an ::xcad_status_t, the library's 32-bit
 * status: zero or positive for success, negative for failure (XCAD_SUCCEEDED(),
 * XCAD_FAILED()). The codes are those of the C++ interface (XCAD_E_FAIL is E_FAIL, ...). A null
 * handle or a null out-pointer gives XCAD_E_POINTER, never a crash. Out-parameters are written
 * only on success. No C++ exception leaves a function of this header: failed allocations give
 * XCAD_E_OUTOFMEMORY.
 *
 * **Texts.** Texts cross as UTF-8 bytes with an explicit length in bytes (a text may hold a NUL
 * byte). A null text with length 0 is the empty text; a null text with a non-zero length gives
 * XCAD_E_POINTER. A text that is not valid UTF-8 gives XCAD_E_INVALIDARG where the library would
 * store it; the reader judges the texts it reads itself. Every text the library returns is
 * owned by the library: it stays valid, unchanged, until the handle that returned it is released
 * or until the function that returned it is called again through that handle for the same
 * field, as each function says. Returned texts are also followed by a NUL byte, so that they can
 * be used as C strings when they hold no NUL of their own.
 *
 * **Threads.** The library starts no thread. Handles are not locked: one handle, and the entries
 * it shares with others, are the caller's to serialize, as tables are in C++.
 *
 * **Binary stability.** Programs built against an earlier minor version of this header keep
 * working with a later library of the same major version. No structure whose size may change is
 * passed by value. A structure that crosses (::xcad_read_report_t, ::xcad_change_t) begins with a
 * `size` member that the caller sets to `sizeof` of the structure it was compiled with: the
 * library fills only the members that lie wholly within that size (a size smaller than the
 * structure of this interface's first version gives XCAD_E_INVALIDARG), and later versions add
 * members only at the end. Enumerations cross as 32-bit integers whose values never change; new
 * values are added at the end.
 */

#include <stddef.h>
#include <stdint.h>

#include "XCADExportConfig.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses ------------------------------------------------------------------------------ */

/** A 32-bit status: zero or positive success, negative failure. */
typedef int32_t xcad_status_t;

/** Success. */
#define XCAD_S_OK ((xcad_status_t)0)
/** Success with a negative answer, where a function says so. */
#define XCAD_S_FALSE ((xcad_status_t)1)
/** A refusal or a failure that the library detects itself (E_FAIL). */
#define XCAD_E_FAIL ((xcad_status_t)-2147467259) /* 0x80004005 */
/** A bad argument: an unknown field or form, an index out of range, a text that is not UTF-8 or
 * that a length limit refuses (E_INVALIDARG). */
#define XCAD_E_INVALIDARG ((xcad_status_t)-2147024809) /* 0x80070057 */
/** A null handle, out-pointer or text (E_POINTER). */
#define XCAD_E_POINTER ((xcad_status_t)-2147467261) /* 0x80004003 */
/** Memory could not be allocated (E_OUTOFMEMORY). */
#define XCAD_E_OUTOFMEMORY ((xcad_status_t)-2147024882) /* 0x8007000E */
/** A caller's buffer is too small for the text (the length needed is given back). */
#define XCAD_E_NOT_SUFFICIENT_BUFFER ((xcad_status_t)-2147024774) /* 0x8007007A */
/** The call is not allowed here (setting the log sink from inside the sink) (E_UNEXPECTED). */
#define XCAD_E_UNEXPECTED ((xcad_status_t)-2147418113) /* 0x8000FFFF */

/** The name of a status as the library names it ("S_OK", "E_FAIL", "E_POINTER",
 * "E_NOT_SUFFICIENT_BUFFER", "VRNZ_E_BADDATA", ...: the name without the `XCAD_` of this
 * header's constants), or the empty text for a status it does not name; a static text, never
 * null. */
XCAD_EXPORT const char* xcad_status_name(xcad_status_t status);

/** What a status means, as one lower-case English sentence without a final full stop ("the
 * operation failed" for XCAD_E_FAIL), or the empty text for a status the library does not
 * name; a static text, never null. */
XCAD_EXPORT const char* xcad_status_sentence(xcad_status_t status);

/** True for a success status. */
#define XCAD_SUCCEEDED(status) ((xcad_status_t)(status) >= 0)
/** True for a failure status. */
#define XCAD_FAILED(status) ((xcad_status_t)(status) < 0)

/* ---- Handles ------------------------------------------------------------------------------- */

/** A mapping table: an ordered list of references, each with its instances, and a version. */
typedef struct xcad_table_t xcad_table_t;
/** A reference of a mapping table (an entry with a list of instances). */
typedef struct xcad_reference_t xcad_reference_t;
/** An instance of a reference (an entry with a reference identifier). */
typedef struct xcad_instance_t xcad_instance_t;
/** The comparison of two tables (see xcad_table_diff()). */
typedef struct xcad_diff_t xcad_diff_t;

/* ---- Version ------------------------------------------------------------------------------- */

/** The version of the loaded library as "MAJOR.MINOR.PATCH": a static text, never null. */
XCAD_EXPORT const char* xcad_version(void);

/** The format version the writer writes: 12, or 11 when "RollBackMappingVersion" was defined
 * when the library was loaded. */
XCAD_EXPORT int32_t xcad_current_format_version(void);

/* ---- Tables -------------------------------------------------------------------------------- */

/** Makes a new, empty table of the current format version into `*table`. */
XCAD_EXPORT xcad_status_t xcad_table_create(xcad_table_t** table);

/** Releases the caller's table handle and every text it returned. A null handle is ignored.
 * The references and instances that other handles still hold stay alive. */
XCAD_EXPORT void xcad_table_release(xcad_table_t* table);

/** The format version of the table into `*version`: the version read, or the current one. */
XCAD_EXPORT xcad_status_t xcad_table_version(xcad_table_t* table, int32_t* version);

/* ---- Reading ------------------------------------------------------------------------------- */

/** What kind of problem made a read refuse its text (::xcad_read_report_t::cause). */
enum xcad_read_cause {
  XCAD_CAUSE_NONE = 0,                /**< The read succeeded. */
  XCAD_CAUSE_NOT_JSON = 1,            /**< The text (after an envelope is opened) is not JSON. */
  XCAD_CAUSE_DAMAGED_ENVELOPE = 2,    /**< An envelope whose payload does not open. */
  XCAD_CAUSE_OVER_LIMIT = 3,          /**< The text or its announced size is over the limit. */
  XCAD_CAUSE_UNSUPPORTED_VERSION = 4, /**< No usable "version", or one outside 6 to 12. */
  XCAD_CAUSE_MISSING_KEY = 5,         /**< A mandatory key or the stamp is missing. */
  XCAD_CAUSE_WRONG_TYPE = 6,          /**< A key or an element has the wrong JSON type. */
  XCAD_CAUSE_DUPLICATE_ID = 7,        /**< An element repeats an identifier in use. */
  XCAD_CAUSE_SECOND_ROOT = 8,         /**< A second reference claims to be the root. */
  XCAD_CAUSE_FOREIGN_INSTANCE = 9,    /**< An instance names another reference. */
  XCAD_CAUSE_OTHER = 10               /**< Anything else (a bad argument, memory). */
};

/** The stable lowercase name of a read cause: "none", "not-json", "damaged-envelope",
 * "over-limit", "unsupported-version", "missing-key", "wrong-type", "duplicate-id",
 * "second-root", "foreign-instance", "other". Never null; an unknown value gives "other". */
XCAD_EXPORT const char* xcad_read_cause_name(int32_t cause);

/** What a read found (filled by xcad_table_read()). Set `size` to `sizeof(xcad_read_report_t)`
 * before the call; the library fills the members that lie within `size` bytes. The texts are
 * owned by the table handle that was read into, until its next read or its release. */
typedef struct xcad_read_report_t {
  /** Set by the caller: the size of the structure it was compiled with. */
  size_t size;
  /** The status the read returned. */
  xcad_status_t status;
  /** The kind of refusal (an ::xcad_read_cause value); XCAD_CAUSE_NONE on success. */
  int32_t cause;
  /** Empty on success; otherwise one English sentence naming what is at fault. */
  const char* reason;
  /** The length of `reason` in bytes. */
  size_t reason_length;
  /** The XCAD identifier of the element at fault, or the empty text. */
  const char* xcad_id;
  /** The length of `xcad_id` in bytes. */
  size_t xcad_id_length;
  /** The byte offset in the JSON text (after an envelope is opened) where reading stopped; -1
   * when unknown. */
  int64_t offset;
  /** The 1-based line where reading stopped; 0 when unknown. */
  int32_t line;
  /** The 1-based column (in characters) where reading stopped; 0 when unknown. */
  int32_t column;
  /** The format version read; -1 when none was read. */
  int32_t version;
  /** 1 when the text had an envelope prefix, 0 for plain JSON. */
  int32_t enveloped;
  /** How many references the read added to the table. */
  int32_t references;
  /** How many instances the read added to the table. */
  int32_t instances;
} xcad_read_report_t;

/** Reads `text` (`length` bytes: plain JSON of format versions 6 to 12, or an envelope, exactly
 * as stored) into `table`, after the references it already holds, as
 * XCADMappingParser::TranslateToMappingTable does: the same status, the same table afterwards
 * (after a refusal the references read before the refused element stay). When `report` is not
 * null it is filled (its `size` set by the caller; a size below that of this version's first
 * release gives XCAD_E_INVALIDARG and nothing is read). Returns the read's status. */
XCAD_EXPORT xcad_status_t xcad_table_read(xcad_table_t* table, const char* text, size_t length,
                                          xcad_read_report_t* report);

/* ---- Writing ------------------------------------------------------------------------------- */

/** The forms in which a table is written. */
enum xcad_text_form {
  /** The compressed envelope, as the library stores a table (the plain JSON text when the
   * envelope cannot be made). */
  XCAD_FORM_ENVELOPE = 0,
  /** The plain, compact JSON text of the current format version (the envelope's content). */
  XCAD_FORM_JSON = 1
};

/** Writes `table` in `form` (an ::xcad_text_form value) into `*text` and `*length`. The text is
 * owned by the table handle until its next write or its release. An unknown form gives
 * XCAD_E_INVALIDARG. */
XCAD_EXPORT xcad_status_t xcad_table_write(xcad_table_t* table, int32_t form, const char** text,
                                           size_t* length);

/* ---- Walking and finding ------------------------------------------------------------------- */

/** The number of references of the table into `*count`. */
XCAD_EXPORT xcad_status_t xcad_table_reference_count(xcad_table_t* table, size_t* count);

/** A new handle on the reference at `index` (0-based, table order) into `*reference`;
 * XCAD_E_INVALIDARG when `index` is not below the count. */
XCAD_EXPORT xcad_status_t xcad_table_reference_at(xcad_table_t* table, size_t index,
                                                  xcad_reference_t** reference);

/** A new handle on the root reference (the first that is not local) into `*reference`;
 * XCAD_E_FAIL when the table has none. */
XCAD_EXPORT xcad_status_t xcad_table_root(xcad_table_t* table, xcad_reference_t** reference);

/** The identifiers that the lookups compare. */
enum xcad_id_kind {
  XCAD_ID_XCAD = 0, /**< The XCAD identifier ("xCADId"). */
  XCAD_ID_PLM = 1   /**< The PLM identifier ("TesmoId"). */
};

/** A new handle on the first reference whose identifier of `kind` (an ::xcad_id_kind value) is
 * exactly `id` into `*reference`; XCAD_E_FAIL when none is. Instances are not searched. */
XCAD_EXPORT xcad_status_t xcad_table_find_reference(xcad_table_t* table, int32_t kind,
                                                    const char* id, size_t length,
                                                    xcad_reference_t** reference);

/** A new handle on the first instance, reference by reference, whose identifier of `kind` is
 * exactly `id` into `*instance`; XCAD_E_FAIL when none is. References are not searched. */
XCAD_EXPORT xcad_status_t xcad_table_find_instance(xcad_table_t* table, int32_t kind,
                                                   const char* id, size_t length,
                                                   xcad_instance_t** instance);

/** The number of instances of the reference into `*count`. */
XCAD_EXPORT xcad_status_t xcad_reference_instance_count(xcad_reference_t* reference, size_t* count);

/** A new handle on the instance at `index` (0-based, list order) of the reference into
 * `*instance`; XCAD_E_INVALIDARG when `index` is not below the count. */
XCAD_EXPORT xcad_status_t xcad_reference_instance_at(xcad_reference_t* reference, size_t index,
                                                     xcad_instance_t** instance);

/* ---- Adding and removing ------------------------------------------------------------------- */

/** Adds the reference to the table (shared, not copied). XCAD_E_FAIL, with nothing changed,
 * when a reference of the table has the same XCAD or PLM identifier, or when the reference is
 * not local and the table already has a root. */
XCAD_EXPORT xcad_status_t xcad_table_add_reference(xcad_table_t* table,
                                                   xcad_reference_t* reference);

/** Removes from the table the first reference with the XCAD or PLM identifier of `reference`;
 * XCAD_E_FAIL when there is none. The removed reference keeps its instances. */
XCAD_EXPORT xcad_status_t xcad_table_remove_reference(xcad_table_t* table,
                                                      xcad_reference_t* reference);

/** Adds the instance (shared) to the reference's list. XCAD_E_FAIL, with nothing changed, when
 * an instance of the list has the same XCAD or PLM identifier. */
XCAD_EXPORT xcad_status_t xcad_reference_add_instance(xcad_reference_t* reference,
                                                      xcad_instance_t* instance);

/** Removes from the reference's list the first instance with the XCAD or PLM identifier of
 * `instance`; XCAD_E_FAIL when there is none. */
XCAD_EXPORT xcad_status_t xcad_reference_remove_instance(xcad_reference_t* reference,
                                                         xcad_instance_t* instance);

/* ---- Entries and their fields -------------------------------------------------------------- */

/** Makes a new reference with every field at its default (empty texts, not local, stamp
 * version 3) and no instances into `*reference`. */
XCAD_EXPORT xcad_status_t xcad_reference_create(xcad_reference_t** reference);

/** Releases the caller's reference handle and every text it returned; a null handle is
 * ignored. */
XCAD_EXPORT void xcad_reference_release(xcad_reference_t* reference);

/** Makes a new instance with every field at its default into `*instance`. */
XCAD_EXPORT xcad_status_t xcad_instance_create(xcad_instance_t** instance);

/** Releases the caller's instance handle and every text it returned; a null handle is
 * ignored. */
XCAD_EXPORT void xcad_instance_release(xcad_instance_t* instance);

/** The text fields of references and instances. */
enum xcad_field {
  /** The XCAD identifier ("xCADId"). Setting it applies the limit of "XCADID_LIMIT". */
  XCAD_FIELD_XCAD_ID = 0,
  /** The PLM identifier ("TesmoId"), stored unchanged. */
  XCAD_FIELD_PLM_ID = 1,
  /** The bare synchronization stamp. Setting a versioned text ("V3:...", "V0XSS:...") stores
   * the bare stamp and its version; an unversioned text is stored as it is and leaves the stamp
   * version unchanged. */
  XCAD_FIELD_STAMP = 2,
  /** The custom data. Setting it applies the limits (256 characters, "CUSTOM_DATA_LIMIT"). */
  XCAD_FIELD_CUSTOM_DATA = 3,
  /** The reference identifier of an instance ("RefId"), stored unchanged; references have
   * none (XCAD_E_INVALIDARG). */
  XCAD_FIELD_REF_ID = 4
};

/** The text of `field` (an ::xcad_field value) into `*text` and `*length`: a copy taken now,
 * owned by the handle until the same field is read again through it or the handle is
 * released. */
XCAD_EXPORT xcad_status_t xcad_reference_get_text(xcad_reference_t* reference, int32_t field,
                                                  const char** text, size_t* length);

/** Sets `field` to `text`. XCAD_E_INVALIDARG, with the old value kept, for a text that is not
 * UTF-8 or that a length limit refuses. */
XCAD_EXPORT xcad_status_t xcad_reference_set_text(xcad_reference_t* reference, int32_t field,
                                                  const char* text, size_t length);

/** The stamp version into `*version`: 0 derived from a CE stamp, 1 and 2 read from an
 * unversioned stamp (2: with "IsSetXSS"), 3 the default; written in front of the stamp. */
XCAD_EXPORT xcad_status_t xcad_reference_get_stamp_version(xcad_reference_t* reference,
                                                           int32_t* version);

/** Sets the stamp version, unchanged. */
XCAD_EXPORT xcad_status_t xcad_reference_set_stamp_version(xcad_reference_t* reference,
                                                           int32_t version);

/** The local flag into `*is_local` (1 local, 0 not; the first reference of a table that is not
 * local is its root). */
XCAD_EXPORT xcad_status_t xcad_reference_get_local(xcad_reference_t* reference, int32_t* is_local);

/** Sets the local flag (any non-zero value: local). */
XCAD_EXPORT xcad_status_t xcad_reference_set_local(xcad_reference_t* reference, int32_t is_local);

/** As xcad_reference_get_text(), for an instance (XCAD_FIELD_REF_ID included). */
XCAD_EXPORT xcad_status_t xcad_instance_get_text(xcad_instance_t* instance, int32_t field,
                                                 const char** text, size_t* length);

/** As xcad_reference_set_text(), for an instance. */
XCAD_EXPORT xcad_status_t xcad_instance_set_text(xcad_instance_t* instance, int32_t field,
                                                 const char* text, size_t length);

/** As xcad_reference_get_stamp_version(), for an instance. */
XCAD_EXPORT xcad_status_t xcad_instance_get_stamp_version(xcad_instance_t* instance,
                                                          int32_t* version);

/** As xcad_reference_set_stamp_version(), for an instance. */
XCAD_EXPORT xcad_status_t xcad_instance_set_stamp_version(xcad_instance_t* instance,
                                                          int32_t version);

/** As xcad_reference_get_local(), for an instance. */
XCAD_EXPORT xcad_status_t xcad_instance_get_local(xcad_instance_t* instance, int32_t* is_local);

/** As xcad_reference_set_local(), for an instance. */
XCAD_EXPORT xcad_status_t xcad_instance_set_local(xcad_instance_t* instance, int32_t is_local);

/* ---- Comparing ----------------------------------------------------------------------------- */

/** Compares `old_table` with `new_table` into a new comparison `*diff`: the references and
 * instances added, removed, changed, renamed, moved, and those whose pairing is ambiguous, as
 * the library's comparison (XCADMappingDiff) finds them. The tables are only read; the
 * comparison keeps what it found and does not follow later changes of the tables. */
XCAD_EXPORT xcad_status_t xcad_table_diff(xcad_table_t* old_table, xcad_table_t* new_table,
                                          xcad_diff_t** diff);

/** Releases a comparison and every text it returned; a null handle is ignored. */
XCAD_EXPORT void xcad_diff_release(xcad_diff_t* diff);

/** 1 into `*equal` when the comparison found no change (the format versions may differ), 0
 * otherwise. */
XCAD_EXPORT xcad_status_t xcad_diff_equal(xcad_diff_t* diff, int32_t* equal);

/** The comparison as one JSON object (the JSON that `xcadmap diff --json` prints), with
 * `old_name` and `new_name` (UTF-8; a null name with length 0 is the empty text) naming the two
 * sides. The text is owned by the comparison until its next JSON text or its release. */
XCAD_EXPORT xcad_status_t xcad_diff_json(xcad_diff_t* diff, const char* old_name,
                                         size_t old_name_length, const char* new_name,
                                         size_t new_name_length, const char** text, size_t* length);

/** The number of changes into `*count`. */
XCAD_EXPORT xcad_status_t xcad_diff_change_count(xcad_diff_t* diff, size_t* count);

/** The kind of a change (::xcad_change_t::kind). */
enum xcad_change_kind {
  XCAD_CHANGE_ADDED = 0,   /**< In the new table only. */
  XCAD_CHANGE_REMOVED = 1, /**< In the old table only. */
  XCAD_CHANGE_CHANGED = 2, /**< Same XCAD identifier, some field differs. */
  XCAD_CHANGE_RENAMED = 3, /**< Same PLM identifier, another XCAD identifier (the old in `from`). */
  XCAD_CHANGE_MOVED = 4, /**< An instance under another reference (the old in `from_reference`). */
  XCAD_CHANGE_AMBIGUOUS =
      5 /**< Entries that pair no one with one (see xcad_diff_change_entry()). */
};

/** What a change is about (::xcad_change_t::object). */
enum xcad_change_object {
  XCAD_OBJECT_REFERENCE = 0, /**< A reference. */
  XCAD_OBJECT_INSTANCE = 1   /**< An instance. */
};

/** The compared fields (xcad_diff_change_field()). */
enum xcad_diff_field {
  XCAD_DIFF_TESMO_ID = 0,      /**< "TesmoId". */
  XCAD_DIFF_REF_ID = 1,        /**< "RefId" (instances only). */
  XCAD_DIFF_IS_LOCAL = 2,      /**< "IsLocal" ("true" or "false"). */
  XCAD_DIFF_STAMP = 3,         /**< "XCADSynchroStamp" (the bare stamp). */
  XCAD_DIFF_STAMP_VERSION = 4, /**< "XSSVersion" (in decimal). */
  XCAD_DIFF_CUSTOM_DATA = 5    /**< "CustomData". */
};

/** One change of a comparison (filled by xcad_diff_change_at()). Set `size` to
 * `sizeof(xcad_change_t)` before the call. The texts are owned by the comparison until its
 * release. */
typedef struct xcad_change_t {
  /** Set by the caller: the size of the structure it was compiled with. */
  size_t size;
  /** An ::xcad_change_kind value. */
  int32_t kind;
  /** An ::xcad_change_object value. */
  int32_t object;
  /** The entry's XCAD identifier: the new one, or the old one for a removed entry. */
  const char* xcad_id;
  /** The length of `xcad_id` in bytes. */
  size_t xcad_id_length;
  /** Renamed (and moved with a new identifier): the old XCAD identifier; else empty. */
  const char* from;
  /** The length of `from` in bytes. */
  size_t from_length;
  /** Instances: the XCAD identifier of the reference that holds the instance; else empty. */
  const char* reference;
  /** The length of `reference` in bytes. */
  size_t reference_length;
  /** Moved: the XCAD identifier of the reference that held the instance; else empty. */
  const char* from_reference;
  /** The length of `from_reference` in bytes. */
  size_t from_reference_length;
  /** How many fields differ (xcad_diff_change_field()). */
  size_t field_count;
  /** Ambiguous: how many old entries are involved (xcad_diff_change_entry()). */
  size_t old_entry_count;
  /** Ambiguous: how many new entries are involved. */
  size_t new_entry_count;
} xcad_change_t;

/** The change at `index` (0-based, in the comparison's order) into `*change` (its `size` set
 * by the caller; a size below that of this version's first release gives XCAD_E_INVALIDARG);
 * XCAD_E_INVALIDARG when `index` is not below the count. */
XCAD_EXPORT xcad_status_t xcad_diff_change_at(xcad_diff_t* diff, size_t index,
                                              xcad_change_t* change);

/** The field at `field_index` of the change at `change_index`: which field (an
 * ::xcad_diff_field value) into `*field`, its old and its new value into `*old_value`,
 * `*old_length`, `*new_value` and `*new_length` (texts owned by the comparison until its
 * release). XCAD_E_INVALIDARG for an index out of range. */
XCAD_EXPORT xcad_status_t xcad_diff_change_field(xcad_diff_t* diff, size_t change_index,
                                                 size_t field_index, int32_t* field,
                                                 const char** old_value, size_t* old_length,
                                                 const char** new_value, size_t* new_length);

/** An entry of an ambiguous pairing: entry `entry_index` of the old entries (`side` 0) or of
 * the new ones (`side` 1) of the change at `change_index`: its XCAD identifier into `*xcad_id`
 * and `*xcad_id_length` and, for an instance, the XCAD identifier of its reference into
 * `*reference` and `*reference_length` (texts owned by the comparison until its release).
 * XCAD_E_INVALIDARG for a side or an index out of range. */
XCAD_EXPORT xcad_status_t xcad_diff_change_entry(xcad_diff_t* diff, size_t change_index,
                                                 int32_t side, size_t entry_index,
                                                 const char** xcad_id, size_t* xcad_id_length,
                                                 const char** reference, size_t* reference_length);

/** The stable name of a change kind: "added", "removed", "changed", "renamed", "moved",
 * "ambiguous"; "" for an unknown value; never null. */
XCAD_EXPORT const char* xcad_change_kind_name(int32_t kind);

/** The key of a compared field in mapping texts: "TesmoId", "RefId", "IsLocal",
 * "XCADSynchroStamp", "XSSVersion", "CustomData"; "" for an unknown value; never null. */
XCAD_EXPORT const char* xcad_diff_field_name(int32_t field);

/* ---- Stamps -------------------------------------------------------------------------------- */

/** The stamp derived from the CE stamp `ce_stamp`, in its "V0XSS:" form, copied into `buffer`
 * (`capacity` bytes) with a terminating NUL; `*length` gets its length in bytes without the
 * NUL. When `capacity` is not larger than that length, nothing is copied, `*length` still gets
 * the length and XCAD_E_NOT_SUFFICIENT_BUFFER is returned (`buffer` may then be null). */
XCAD_EXPORT xcad_status_t xcad_stamp_from_ce(const char* ce_stamp, size_t ce_stamp_length,
                                             char* buffer, size_t capacity, size_t* length);

/** Enables (non-zero) or disables (0) the map-form stamp (xcad_stamp_from_parameters()) for
 * the rest of the process, whatever "DONOTUSE_ENABLEXSSGEN" said when the library was loaded,
 * on every thread; the environment is not changed. */
XCAD_EXPORT xcad_status_t xcad_set_stamp_computation(int32_t enabled);

/** 1 when the map-form stamp is computed now ("DONOTUSE_ENABLEXSSGEN" defined when the library
 * was loaded, unless xcad_set_stamp_computation() changed it since), 0 otherwise. */
XCAD_EXPORT int32_t xcad_stamp_computation_enabled(void);

/** The map-form stamp (bare) of `count` string parameters: parameter i is named `names[i]`
 * (`name_lengths[i]` bytes) and has the value `values[i]` (`value_lengths[i]` bytes), or is
 * unset when `values[i]` is null. A name given twice counts once, with its first value. Copied
 * into `buffer` as xcad_stamp_from_ce() does. XCAD_E_FAIL while stamp computation is off
 * (xcad_stamp_computation_enabled()). */
XCAD_EXPORT xcad_status_t xcad_stamp_from_parameters(size_t count, const char* const* names,
                                                     const size_t* name_lengths,
                                                     const char* const* values,
                                                     const size_t* value_lengths, char* buffer,
                                                     size_t capacity, size_t* length);

/* ---- The log sink -------------------------------------------------------------------------- */

/** Receives the library's log lines while it is installed: the line's label (the empty text
 * when it has none) and its message, UTF-8 with their lengths, each followed by a NUL byte and
 * valid only during the call; `context` is the pointer given with the sink. */
typedef void (*xcad_log_sink_t)(void* context, const char* label, size_t label_length,
                                const char* message, size_t message_length);

/** Installs `sink` (with `context`) as the receiver of every line the library logs, whether or
 * not "ActivateXCADLogger" is defined; nothing then reaches standard output. A null `sink`
 * removes it and restores the output on standard output when the logger is active. When the
 * call returns, no thread is still inside the previous sink, so its context may be released.
 * Called from inside a sink, it changes nothing and returns XCAD_E_UNEXPECTED. */
XCAD_EXPORT xcad_status_t xcad_set_log_sink(xcad_log_sink_t sink, void* context);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* XCADSESSION_C_API_H */
