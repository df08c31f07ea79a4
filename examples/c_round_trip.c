/* c_round_trip: the mapping road through the C interface (XCADSession.h). Builds a table of one
 * assembly (with a CE-derived stamp) and one of its instances (with the stamp of its attribute
 * values), writes it, reads it back with a report, walks and changes it, writes it as plain
 * JSON, compares it with the table it came from, and shows how a refused text and a refused
 * entry are reported. Plain C99; the library's log lines reach it through a sink.
 *
 * Exit status 0 when every step gave what it should. */
#include <stdio.h>
#include <string.h>

#include "XCADSession.h"

/* Stops the program with the line and status of a failed step. */
#define CHECK(call)                                                     \
  do {                                                                  \
    xcad_status_t check_status_ = (call);                               \
    if (XCAD_FAILED(check_status_)) {                                   \
      fprintf(stderr, "line %d: %s failed: 0x%08lX\n", __LINE__, #call, \
              (unsigned long)(uint32_t)check_status_);                  \
      return 1;                                                         \
    }                                                                   \
  } while (0)

//! [sink]
/* Counts the library's log lines (the read logs its input and its table). */
static void count_line(void* context, const char* label, size_t label_length, const char* message,
                       size_t message_length) {
  (void)label;
  (void)label_length;
  (void)message;
  (void)message_length;
  ++*(int*)context;
}
//! [sink]

//! [entry]
/* Sets the identifiers and the CE-derived stamp of a new reference. */
static xcad_status_t make_reference(const char* xcad_id, const char* plm_id, const char* ce_stamp,
                                    int local, xcad_reference_t** out) {
  char stamp[128];
  size_t length = 0;
  xcad_reference_t* reference = NULL;
  xcad_status_t status =
      xcad_stamp_from_ce(ce_stamp, strlen(ce_stamp), stamp, sizeof stamp, &length);
  if (XCAD_SUCCEEDED(status)) status = xcad_reference_create(&reference);
  if (XCAD_SUCCEEDED(status)) {
    status = xcad_reference_set_text(reference, XCAD_FIELD_XCAD_ID, xcad_id, strlen(xcad_id));
  }
  if (XCAD_SUCCEEDED(status)) {
    status = xcad_reference_set_text(reference, XCAD_FIELD_PLM_ID, plm_id, strlen(plm_id));
  }
  /* "V0XSS:..." sets the bare stamp and its version 0. */
  if (XCAD_SUCCEEDED(status)) {
    status = xcad_reference_set_text(reference, XCAD_FIELD_STAMP, stamp, length);
  }
  if (XCAD_SUCCEEDED(status)) status = xcad_reference_set_local(reference, local);
  if (XCAD_FAILED(status)) {
    xcad_reference_release(reference);
    return status;
  }
  *out = reference;
  return XCAD_S_OK;
}
//! [entry]

int main(void) {
  xcad_table_t* table = NULL;
  xcad_table_t* read_back = NULL;
  xcad_reference_t* assembly = NULL;
  xcad_reference_t* second_root = NULL;
  xcad_reference_t* found = NULL;
  xcad_instance_t* bolt = NULL;
  xcad_diff_t* diff = NULL;
  xcad_change_t change;
  int32_t field = 0;
  const char* text = NULL;
  size_t length = 0;
  const char* value = NULL;
  size_t value_length = 0;
  size_t count = 0;
  int32_t version = 0;
  int lines = 0;
  char stored[4096];
  char stamp[128];
  const char* names[] = {"Name", "Material"};
  const size_t name_lengths[] = {4, 8};
  const char* values[] = {"Bolt M8", "Steel"};
  const size_t value_lengths[] = {7, 5};
  xcad_read_report_t report;

  printf("XCADSession %s, format version %d\n", xcad_version(), (int)xcad_current_format_version());

  //! [build]
  CHECK(xcad_table_create(&table));
  CHECK(make_reference("asm-001", "PLM-REF-1", "CESv1(x'0A0B0C0D')", 0, &assembly));
  CHECK(xcad_instance_create(&bolt));
  CHECK(xcad_instance_set_text(bolt, XCAD_FIELD_XCAD_ID, "inst-001", 8));
  CHECK(xcad_instance_set_text(bolt, XCAD_FIELD_PLM_ID, "PLM-INST-7", 10));
  CHECK(xcad_instance_set_text(bolt, XCAD_FIELD_REF_ID, "asm-001", 7));
  /* The bolt's stamp from its attribute values (a new instance's stamp version is 3). */
  CHECK(xcad_set_stamp_computation(1));
  CHECK(xcad_stamp_from_parameters(2, names, name_lengths, values, value_lengths, stamp,
                                   sizeof stamp, &length));
  CHECK(xcad_instance_set_text(bolt, XCAD_FIELD_STAMP, stamp, length));
  CHECK(xcad_reference_add_instance(assembly, bolt));
  CHECK(xcad_table_add_reference(table, assembly));
  //! [build]

  //! [write]
  /* The envelope, as the library stores a table; the text belongs to `table` until its next
   * write, so it is copied. */
  CHECK(xcad_table_write(table, XCAD_FORM_ENVELOPE, &text, &length));
  if (length >= sizeof stored) return 2;
  memcpy(stored, text, length);
  //! [write]

  //! [read]
  CHECK(xcad_set_log_sink(count_line, &lines));
  CHECK(xcad_table_create(&read_back));
  memset(&report, 0, sizeof report);
  report.size = sizeof report;
  CHECK(xcad_table_read(read_back, stored, length, &report));
  CHECK(xcad_set_log_sink(NULL, NULL));
  printf("read version %d (%s): %d references, %d instances, %d log lines\n", (int)report.version,
         report.enveloped ? "envelope" : "plain JSON", (int)report.references,
         (int)report.instances, lines);
  if (report.references != 1 || report.instances != 1 || lines == 0) return 3;
  //! [read]

  //! [walk]
  /* Handles taken from a table stand for its entries: a change through one changes the table. */
  CHECK(xcad_table_reference_count(read_back, &count));
  CHECK(xcad_table_root(read_back, &found));
  CHECK(xcad_reference_get_text(found, XCAD_FIELD_XCAD_ID, &value, &value_length));
  CHECK(xcad_reference_get_stamp_version(found, &version));
  printf("%lu reference(s), root %.*s, stamp version %d\n", (unsigned long)count, (int)value_length,
         value, (int)version);
  if (version != 0) return 4;
  CHECK(xcad_reference_set_text(found, XCAD_FIELD_CUSTOM_DATA, "checked", 7));
  xcad_reference_release(found);
  found = NULL;
  xcad_instance_release(bolt); /* the instance of `table` */
  bolt = NULL;
  CHECK(xcad_table_find_instance(read_back, XCAD_ID_PLM, "PLM-INST-7", 10, &bolt));
  CHECK(xcad_instance_get_text(bolt, XCAD_FIELD_REF_ID, &value, &value_length));
  //! [walk]

  if (value_length != 7 || memcmp(value, "asm-001", 7) != 0) return 5;

  //! [json]
  CHECK(xcad_table_write(read_back, XCAD_FORM_JSON, &text, &length));
  printf("%.*s\n", (int)length, text);
  if (strstr(text, "\"CustomData\":\"checked\"") == NULL) return 6;
  //! [json]

  //! [diff]
  /* The comparison with the table it was read from: one change, the custom data. */
  CHECK(xcad_table_diff(table, read_back, &diff));
  CHECK(xcad_diff_change_count(diff, &count));
  memset(&change, 0, sizeof change);
  change.size = sizeof change;
  CHECK(xcad_diff_change_at(diff, 0, &change));
  CHECK(xcad_diff_change_field(diff, 0, 0, &field, &value, &value_length, &text, &length));
  printf("%lu change: %s %.*s, %s \"%.*s\" -> \"%.*s\"\n", (unsigned long)count,
         xcad_change_kind_name(change.kind), (int)change.xcad_id_length, change.xcad_id,
         xcad_diff_field_name(field), (int)value_length, value, (int)length, text);
  if (count != 1 || change.kind != XCAD_CHANGE_CHANGED || field != XCAD_DIFF_CUSTOM_DATA) return 9;
  CHECK(xcad_diff_json(diff, "stored", 6, "checked", 7, &text, &length));
  if (strstr(text, "\"equal\": false") == NULL) return 10;
  //! [diff]

  //! [refusal]
  /* A second root is refused with a status, and the table is unchanged. */
  CHECK(make_reference("asm-002", "PLM-REF-2", "CESv1(x'01')", 0, &second_root));
  if (xcad_table_add_reference(read_back, second_root) != XCAD_E_FAIL) return 7;
  /* A refused text: the report says why and where. */
  report.size = sizeof report;
  if (XCAD_SUCCEEDED(
          xcad_table_read(read_back, "{\"version\": 12, \"References\": [{}]}", 35, &report))) {
    return 8;
  }
  printf("refused (%s) at %d:%d: %.*s\n", xcad_read_cause_name(report.cause), (int)report.line,
         (int)report.column, (int)report.reason_length, report.reason);
  //! [refusal]

  xcad_diff_release(diff);
  xcad_reference_release(second_root);
  xcad_reference_release(assembly);
  xcad_instance_release(bolt);
  xcad_table_release(read_back);
  xcad_table_release(table);
  return 0;
}
