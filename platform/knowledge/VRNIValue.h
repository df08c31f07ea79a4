// VRNIValue: a typed knowledge value, as parameters hold them.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNBaseUnknown_var.h"
#include "VRNCke.h"
#include "VRNStatus.h"
#include "VRNTime.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNIValue;

/// Handle on a knowledge value.
using VRNIValue_var = VRNInterface_var<VRNIValue>;

/// Identifier of the VRNIValue interface. Knowledge parameters answer it with their value.
extern XCAD_EXPORT const IID IID_VRNIValue;

/// A typed value. Its kind is fixed when it is made (from the type of the parameter that holds
/// it); it is either set, holding content of that kind, or marked not set.
///
/// Readers never fail: a reader of another kind than the value's gives the conversion stated on
/// it, or the empty answer (0, the empty text, false, the epoch, a null handle). Readers give
/// the last content also when the value is marked not set; callers test IsSet first.
/// Setters accept content of the value's kind only, and mark the value set.
///
/// Values are reference counted; they are not locked, callers serialize changes.
class XCAD_EXPORT VRNIValue : public VRNBaseUnknown {
 public:
  /// The kind of content a value holds.
  enum class Kind {
    kString,   ///< text
    kInteger,  ///< 32-bit signed integer (also the enumeration type's codes)
    kReal,     ///< double
    kBoolean,  ///< truth value
    kTime,     ///< VRNTime
    kList,     ///< an object offering VRNIList
    kObject,   ///< any platform object (also values of types of no built-in kind)
  };

  /// The value's kind.
  virtual Kind GetKind() const = 0;

  /// Non-zero when the value holds content; zero when it is marked not set.
  virtual VRNCke::Boolean IsSet() const = 0;
  /// Marks the value not set (its last content is kept but no longer counts).
  virtual void SetUnset() = 0;

  /// The integer; a real is truncated toward zero (clamped to the 32-bit range, NaN gives 0),
  /// a boolean gives 0 or 1; other kinds give 0.
  virtual int AsInteger() const = 0;
  /// The real number; an integer or a boolean is converted; other kinds give 0.
  virtual double AsReal() const = 0;
  /// The text of a string value; other kinds give the empty text.
  virtual VRNUnicodeString AsString() const = 0;
  /// The truth value; an integer or a real gives true when non-zero; other kinds give false.
  virtual VRNCke::Boolean AsBoolean() const = 0;
  /// The time of a time value; other kinds give the epoch.
  virtual VRNTime AsTime() const = 0;
  /// The object of a list or object value (for a list, an object offering VRNIList); other
  /// kinds give a null handle.
  virtual VRNBaseUnknown_var AsObject() const = 0;

  /// Sets a string value: S_OK, or E_INVALIDARG (unchanged) for a value of another kind.
  virtual HRESULT SetString(const VRNUnicodeString& text) = 0;
  /// Sets an integer value, or a real value to the integer's value: S_OK, or E_INVALIDARG.
  virtual HRESULT SetInteger(int number) = 0;
  /// Sets a real value: S_OK, or E_INVALIDARG.
  virtual HRESULT SetReal(double number) = 0;
  /// Sets a boolean value: S_OK, or E_INVALIDARG. Taken as bool, so that any non-zero integer
  /// or VRNCke::Boolean passed in is true.
  virtual HRESULT SetBoolean(bool truth) = 0;
  /// Sets a time value: S_OK, or E_INVALIDARG.
  virtual HRESULT SetTime(const VRNTime& time) = 0;
  /// Sets an object value to a non-null object, or a list value to an object offering VRNIList:
  /// S_OK, or E_INVALIDARG (unchanged).
  virtual HRESULT SetObject(const VRNBaseUnknown_var& object) = 0;

  /// The platform's equality of values: true when `other` is this value, or is of the same kind
  /// and set state and, when both are set, holds equal content (texts exactly, numbers and
  /// times by value, objects by identity, lists item by item: items that are parameters by the
  /// equality of their values, other items by identity). Two values marked not set are equal
  /// when they are of the same kind. A null `other` is never equal.
  bool IsEqualValue(const VRNIValue* other) const;

  /// Meta class of the interface.
  static const VRNMetaClass* MetaObject();
  static const char* ClassName() { return "VRNIValue"; }
  static const IID& ClassId() { return IID_VRNIValue; }
  const VRNMetaClass* GetMetaObject() const override { return MetaObject(); }
};
