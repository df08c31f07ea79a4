/* A Windows program in C that uses the library through XCADSession.h and the import library
 * alone (no C++ header, no CMake package), with <windows.h> included first: reads a table, walks
 * and changes it, writes it and reads the envelope back, and checks that bad calls give
 * statuses. Exit status 0 when every check holds. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "XCADSession.h"

static const char kTable[] =
    "{\"version\": 12, \"References\": [{\"xCADId\": \"asm\", \"TesmoId\": \"P1\", "
    "\"IsLocal\": false, \"XCADSynchroStamp\": \"V3:QUJD\", \"Instances\": [{\"xCADId\": "
    "\"bolt\", \"TesmoId\": \"P2\", \"RefId\": \"asm\", \"IsLocal\": true, "
    "\"XCADSynchroStamp\": \"V3:REVG\"}]}]}";

static int check(int ok, int code) {
  if (!ok) fprintf(stderr, "check %d failed\n", code);
  return ok ? 0 : code;
}

int main(void) {
  xcad_table_t* table = NULL;
  xcad_table_t* again = NULL;
  xcad_reference_t* root = NULL;
  xcad_instance_t* bolt = NULL;
  xcad_read_report_t report;
  const char* text = NULL;
  size_t length = 0;
  char envelope[2048];
  char stamp[128];
  size_t count = 0;
  int failed = 0;

  printf("XCADSession %s in process %lu\n", xcad_version(), (unsigned long)GetCurrentProcessId());
  failed |= check(xcad_table_create(&table) == XCAD_S_OK, 1);
  memset(&report, 0, sizeof report);
  report.size = sizeof report;
  failed |= check(xcad_table_read(table, kTable, strlen(kTable), &report) == XCAD_S_OK, 2);
  failed |= check(report.references == 1 && report.instances == 1 && report.version == 12, 3);
  failed |= check(xcad_table_root(table, &root) == XCAD_S_OK, 4);
  failed |= check(xcad_reference_instance_at(root, 0, &bolt) == XCAD_S_OK, 5);
  failed |=
      check(xcad_instance_set_text(bolt, XCAD_FIELD_CUSTOM_DATA, "washer", 6) == XCAD_S_OK, 6);
  failed |= check(xcad_table_write(table, XCAD_FORM_ENVELOPE, &text, &length) == XCAD_S_OK &&
                      length < sizeof envelope && text[0] == 'V',
                  7);
  if (failed) return failed;
  memcpy(envelope, text, length);
  failed |= check(xcad_table_create(&again) == XCAD_S_OK, 8);
  failed |= check(
      xcad_table_read(again, envelope, length, &report) == XCAD_S_OK && report.enveloped == 1, 9);
  xcad_instance_release(bolt);
  bolt = NULL;
  failed |= check(xcad_table_find_instance(again, XCAD_ID_XCAD, "bolt", 4, &bolt) == XCAD_S_OK, 10);
  failed |=
      check(xcad_instance_get_text(bolt, XCAD_FIELD_CUSTOM_DATA, &text, &length) == XCAD_S_OK &&
                length == 6 && memcmp(text, "washer", 6) == 0,
            11);
  failed |=
      check(xcad_stamp_from_ce("CESv1(x'01')", 12, stamp, sizeof stamp, &length) == XCAD_S_OK &&
                strncmp(stamp, "V0XSS:", 6) == 0,
            12);
  /* Bad calls: statuses, never a crash. */
  failed |= check(xcad_table_reference_count(NULL, &count) == XCAD_E_POINTER, 13);
  failed |= check(xcad_table_read(table, NULL, 5, NULL) == XCAD_E_POINTER, 14);
  failed |= check(
      xcad_reference_get_text(root, XCAD_FIELD_REF_ID, &text, &length) == XCAD_E_INVALIDARG, 15);
  xcad_instance_release(bolt);
  xcad_reference_release(root);
  xcad_table_release(again);
  xcad_table_release(table);
  printf("C consumer: %s\n", failed ? "FAILED" : "OK");
  return failed;
}
