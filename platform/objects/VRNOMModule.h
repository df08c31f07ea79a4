// VRNOMModule: one loaded module of the object modeler, with the table of registration
// functions of the interfaces it declares.
#pragma once

#include "XCADExport.h"

class VRNOMModule;

/// A registration function: registers one interface of a module (its identifier with its meta
/// class) and returns the module object.
using VRNOMRegistrationFunction = VRNOMModule* (*)();

/// Description of a module: its name and the bounds [begin, end) of its table of registration
/// functions. Null entries in the table are skipped, so that a table may carry null markers at
/// both ends.
struct VRNOMModuleDescription {
  const char* name;
  const VRNOMRegistrationFunction* begin;
  const VRNOMRegistrationFunction* end;
};

/// A module known to the object modeler. A library constructs its module object once, when it
/// is loaded; the object modeler calls the module's registration functions the first time it
/// looks for an interface it does not know yet. The description must outlive the object.
class XCAD_EXPORT VRNOMModule {
 public:
  /// Makes the module known to the object modeler.
  explicit VRNOMModule(const VRNOMModuleDescription& description);
  /// Forgets the module.
  ~VRNOMModule();
  VRNOMModule(const VRNOMModule&) = delete;
  VRNOMModule& operator=(const VRNOMModule&) = delete;

  /// The module's name.
  const char* GetName() const;
  /// Number of non-null registration functions in the module's table.
  int GetRegistrationCount() const;
  /// Calls the module's registration functions once (later calls do nothing); returns the
  /// number of them that answered with this module.
  int RegisterInterfaces();

  /// The loaded module named `name`, or null.
  static VRNOMModule* Find(const char* name);
  /// Asks every loaded module to register its interfaces; returns the number of modules that
  /// had not done so yet.
  static int RegisterAllModules();

 private:
  VRNOMModuleDescription description_;
  bool registered_ = false;
  int answered_ = 0;
};
