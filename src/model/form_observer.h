#pragma once

#include <cstdint>
#include <string>

namespace quadrata {

class Field;

// What about a box changed, for the views that draw it.
enum class BoxChange { Geometry, Data, Properties, Name };

// Told of every change made through a FormDocument's operations, after the change. The page view,
// the undo stack and the dialogs attach here instead of being called by whoever changed the form.
class FormObserver {
 public:
  virtual ~FormObserver() = default;

  virtual void BoxAdded(const Field& /*box*/) {}
  // The box is gone already; its page and name say where it was.
  virtual void BoxRemoved(int32_t /*page*/, const std::string& /*name*/) {}
  virtual void BoxChanged(const Field& /*box*/, BoxChange /*what*/) {}
  // The address a removed or replaced box had, so that a view holding boxes by address can let go of
  // it. The box is gone or going: the address is only compared, never followed.
  virtual void BoxGone(const Field* /*former*/) {}
  virtual void ScriptsChanged() {}
  // Everything was replaced at once: a form was opened, closed or its pages were laid out anew.
  virtual void DocumentReset() {}
  virtual void ModifiedChanged(bool /*modified*/) {}
};

}  // namespace quadrata
