// VRNBaseUnknown_var and the typed handles: smart pointers that hold one reference on a
// platform object.
#pragma once

#include <stdexcept>
#include <utility>

#include "VRNBaseUnknown.h"
#include "XCADExport.h"

/// The error raised when a null handle is dereferenced. Code of the library tests handles
/// before it dereferences them.
class VRNNullHandleError : public std::logic_error {
 public:
  VRNNullHandleError() : std::logic_error("null platform handle dereferenced") {}
};

/// A handle holding one reference on a platform object, or null.
class XCAD_EXPORT VRNBaseUnknown_var {
 public:
  /// A null handle.
  VRNBaseUnknown_var() = default;
  /// A handle on `object`, taking a reference of its own (null gives a null handle).
  VRNBaseUnknown_var(VRNBaseUnknown* object) : object_(object) {  // NOLINT: implicit by design.
    if (object_ != nullptr) object_->AddRef();
  }
  VRNBaseUnknown_var(const VRNBaseUnknown_var& other) : VRNBaseUnknown_var(other.object_) {}
  VRNBaseUnknown_var(VRNBaseUnknown_var&& other) noexcept
      : object_(std::exchange(other.object_, nullptr)) {}
  VRNBaseUnknown_var& operator=(const VRNBaseUnknown_var& other) {
    Reset(other.object_);
    return *this;
  }
  VRNBaseUnknown_var& operator=(VRNBaseUnknown_var&& other) noexcept {
    if (this != &other) {
      VRNBaseUnknown* old = std::exchange(object_, std::exchange(other.object_, nullptr));
      if (old != nullptr) old->Release();
    }
    return *this;
  }
  ~VRNBaseUnknown_var() {
    if (object_ != nullptr) object_->Release();
  }

  /// A handle that takes over the caller's reference on `object` instead of adding one.
  static VRNBaseUnknown_var Adopt(VRNBaseUnknown* object) {
    VRNBaseUnknown_var handle;
    handle.object_ = object;
    return handle;
  }

  /// True for a null handle.
  bool operator!() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }
  /// The object; raises VRNNullHandleError on a null handle.
  VRNBaseUnknown* operator->() const {
    if (object_ == nullptr) throw VRNNullHandleError();
    return object_;
  }
  /// The object, or null; no reference is added.
  VRNBaseUnknown* get() const { return object_; }
  /// Identity: both handles designate the same object (or both are null).
  bool operator==(const VRNBaseUnknown_var& other) const { return object_ == other.object_; }
  bool operator!=(const VRNBaseUnknown_var& other) const { return object_ != other.object_; }

 protected:
  void Reset(VRNBaseUnknown* object) {
    if (object != nullptr) object->AddRef();
    VRNBaseUnknown* old = std::exchange(object_, object);
    if (old != nullptr) old->Release();
  }
  void AdoptRaw(VRNBaseUnknown* object) {
    VRNBaseUnknown* old = std::exchange(object_, object);
    if (old != nullptr) old->Release();
  }

  VRNBaseUnknown* object_ = nullptr;
};

/// A handle on interface T (a class derived from VRNBaseUnknown with a static ClassId()).
/// Made from another handle, it asks the object for T and is null when the object lacks it.
template <typename T>
class VRNInterface_var : public VRNBaseUnknown_var {
 public:
  VRNInterface_var() = default;
  /// A handle on `object`, taking a reference of its own.
  VRNInterface_var(T* object) : VRNBaseUnknown_var(object) {}  // NOLINT: implicit by design.
  VRNInterface_var(const VRNInterface_var& other) = default;
  VRNInterface_var(VRNInterface_var&& other) noexcept = default;
  VRNInterface_var& operator=(const VRNInterface_var& other) = default;
  VRNInterface_var& operator=(VRNInterface_var&& other) noexcept = default;
  /// Asks `other`'s object for T; null when it is null or lacks the interface.
  VRNInterface_var(const VRNBaseUnknown_var& other) {  // NOLINT: the platform's conversion.
    Query(other.get());
  }
  VRNInterface_var& operator=(const VRNBaseUnknown_var& other) {
    if (static_cast<const VRNBaseUnknown_var*>(this) != &other) {
      VRNInterface_var fresh(other);
      *this = std::move(fresh);
    }
    return *this;
  }
  /// Asks `object` for T; null when it is null or lacks the interface.
  static VRNInterface_var FromObject(VRNBaseUnknown* object) {
    VRNInterface_var handle;
    handle.Query(object);
    return handle;
  }
  /// A handle that takes over the caller's reference on `object`.
  static VRNInterface_var Adopt(T* object) {
    VRNInterface_var handle;
    handle.AdoptRaw(object);
    return handle;
  }

  /// The interface; raises VRNNullHandleError on a null handle.
  T* operator->() const {
    if (object_ == nullptr) throw VRNNullHandleError();
    return static_cast<T*>(object_);
  }
  /// The interface, or null; no reference is added.
  T* get() const { return static_cast<T*>(object_); }

 private:
  void Query(VRNBaseUnknown* object) {
    if (object == nullptr) return;
    void* out = nullptr;
    if (object->QueryInterface(T::ClassId(), &out) >= 0 && out != nullptr) {
      AdoptRaw(static_cast<T*>(out));
    }
  }
};
