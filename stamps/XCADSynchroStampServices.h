// XCADSynchroStampServices: synchronization stamps (XSS) of objects' attributes, of maps of
// knowledge parameters, and of CE stamps.
#pragma once

#include <list>
#include <map>

#include "VRNBaseUnknown_var.h"
#include "VRNICkeParm.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// Static services computing synchronization stamps. A stamp is the Base64 text of a digest of
/// a canonical stamp text: one entry per attribute, in ascending name order, without separator,
/// each "name:SET:value text" or "name:UNSET:". Value texts: strings as they are, integers and
/// enumeration codes in decimal, reals with one decimal ("%.1f"), booleans "TRUE"/"FALSE",
/// times as milliseconds since the epoch (whole seconds times 1000), lists as the texts of
/// their items joined by BEL (U+0007); anything else the empty text.
///
/// The two ComputeXCADSynchroStamp operations work only while stamp computation is enabled:
/// from the start when the environment variable "DONOTUSE_ENABLEXSSGEN" was defined when the
/// library was loaded, or once SetStampComputationEnabled(true) was called; GetXSSFromCES always
/// works.
/// Out stamps are written only on success. Trace lines go to XCADLogger with the label
/// "XCADSynchroStampServices". Safe to call from several threads.
class XCAD_EXPORT XCADSynchroStampServices {
 public:
  XCADSynchroStampServices() = default;
  ~XCADSynchroStampServices() = default;
  XCADSynchroStampServices& operator=(const XCADSynchroStampServices&) = default;

  /// The bare stamp of the attributes `names` of `object`, read through its knowledge object.
  /// Refuses (E_FAIL) when generation is off, when the object has no knowledge instance or no
  /// type, when "KDRInstance" or "KDRRepInstance" is not in the type dictionary, when the
  /// object's type is of the kind of either, when it has no knowledge object, when attribute
  /// reading fails or gives a null parameter. Digest and Base64 failures are passed on.
  static HRESULT ComputeXCADSynchroStamp(const VRNBaseUnknown_var& object,
                                         std::list<VRNUnicodeString> names,
                                         VRNUnicodeString& stamp);

  /// The bare stamp of the named parameters of `parameters` (each entry named by its key); no
  /// type test is made. The map is read in place: neither it nor its parameters are copied or
  /// changed. Refuses (E_FAIL) when generation is off or a parameter is null. Digest and Base64
  /// failures are passed on.
  static HRESULT ComputeXCADSynchroStamp(
      const std::map<VRNUnicodeString, VRNICkeParm_var>& parameters, VRNUnicodeString& stamp);

  /// The CE-derived stamp of `ce_stamp`: "V0XSS:" and the Base64 digest of "cestamp" followed
  /// by the whole CE stamp text. Digest and Base64 failures are passed on.
  static HRESULT GetXSSFromCES(VRNUnicodeString ce_stamp, VRNUnicodeString& stamp);

  /// Enables (true) or disables (false) stamp computation for the rest of the process, whatever
  /// "DONOTUSE_ENABLEXSSGEN" said when the library was loaded: what a program or binding calls
  /// instead of defining the variable before the library is loaded. The environment is not
  /// changed. Takes effect for every later call, on every thread.
  static void SetStampComputationEnabled(bool enabled);

  /// Whether the ComputeXCADSynchroStamp operations compute: "DONOTUSE_ENABLEXSSGEN" defined
  /// when the library was loaded, unless SetStampComputationEnabled changed it since.
  static bool IsStampComputationEnabled();

 private:
  // Appends to `text` the entries of the attributes `names` (sorted here) of `object`; false
  // when the object has no knowledge object, reading fails, or a parameter read is null.
  static bool BuildAttrStamp(const VRNBaseUnknown_var& object, std::list<VRNUnicodeString> names,
                             VRNUnicodeString& text);
  // One stamp entry for `name` and `parameter` (a null parameter reads as not set); `position`
  // does not change the entry.
  static VRNUnicodeString AddToStamp(const VRNUnicodeString& name, const VRNICkeParm_var& parameter,
                                     int position);
  // The Base64 digest of the whole UTF-8 form of `text`, into `stamp` on success.
  static HRESULT EncodeXSS(VRNUnicodeString text, VRNUnicodeString& stamp);
};
