// VRNBaseUnknown: the base of every platform object. Reference counted, asked for interfaces by
// 16-byte identifier, and carrying its class information.
#pragma once

#include <atomic>
#include <cstdint>

#include "VRNGUID.h"
#include "VRNStatus.h"
#include "XCADExport.h"

class VRNMetaClass;

/// Identifier of VRNBaseUnknown itself: {00000000-0000-0000-C000-000000000046}.
extern XCAD_EXPORT const IID IID_VRNBaseUnknown;

/// Base class of platform objects. An object made with `new` starts with one reference, its
/// creator's; `Release` of the last reference deletes it. Objects held by value (for example
/// the owner of a mapping table) are copied and destroyed like values and never released.
class XCAD_EXPORT VRNBaseUnknown {
 public:
  VRNBaseUnknown() = default;
  /// A copy is a new object with one reference of its own.
  VRNBaseUnknown(const VRNBaseUnknown&) : refs_(1) {}
  /// Assignment keeps the target's own reference count.
  VRNBaseUnknown& operator=(const VRNBaseUnknown&) { return *this; }

  // The 16 operations of the object base, in the platform's slot order.

  /// Gives the interface `iid` into `*out` with one more reference: S_OK, or E_NOINTERFACE with
  /// `*out` null. The base answers for IID_VRNBaseUnknown and for every identifier in its meta
  /// class chain.
  virtual HRESULT QueryInterface(const IID& iid, void** out);
  /// Adds a reference; returns the new count.
  virtual std::uint32_t AddRef();
  /// Drops a reference and deletes the object with the last one; returns the new count.
  virtual std::uint32_t Release();
  /// Automation: number of type informations (always 0 here).
  virtual HRESULT GetTypeInfoCount(unsigned int* count);
  /// Automation: not offered (E_NOTIMPL).
  virtual HRESULT GetTypeInfo(unsigned int index, unsigned int locale, void** info);
  /// Automation: not offered (E_NOTIMPL).
  virtual HRESULT GetIDsOfNames(const IID& iid, char** names, unsigned int count,
                                unsigned int locale, std::int32_t* ids);
  /// Automation: not offered (E_NOTIMPL).
  virtual HRESULT Invoke(std::int32_t member, const IID& iid, unsigned int locale,
                         unsigned short flags, void* params, void* result, void* exception,
                         unsigned int* argument_error);
  /// Gives the interface or class named `name` into `*out`, as the identifier form does.
  virtual HRESULT QueryInterface(const char* name, void** out);
  virtual ~VRNBaseUnknown();
  /// The object's meta class.
  virtual const VRNMetaClass* GetMetaObject() const;
  /// The object's class name.
  virtual const char* IsA() const;
  /// 1 when the object's class is named `name` or derives from such a class.
  virtual int IsAKindOf(const char* name) const;
  /// The implementation object behind an interface (the object itself here).
  virtual VRNBaseUnknown* GetImpl(int level = 0);
  /// 1 for a null object; 0 for every real object.
  virtual int IsNull() const;
  /// 1 when `other` designates the same implementation object.
  virtual int IsEqual(VRNBaseUnknown* other) const;
  /// Component state change notification (ignored here).
  virtual HRESULT ChangeComponentState(int from, int to, int flags);

  /// Meta class of VRNBaseUnknown.
  static const VRNMetaClass* MetaObject();
  /// Name of the class.
  static const char* ClassName() { return "VRNBaseUnknown"; }
  /// Identifier of the class.
  static const IID& ClassId() { return IID_VRNBaseUnknown; }

  /// Current reference count (for diagnostics and tests).
  std::uint32_t RefCount() const { return refs_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint32_t> refs_{1};
};
