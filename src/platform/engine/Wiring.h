#pragma once
// The fields a builder wires into a controller, checked once when the
// controller wakes (Component::CheckWiring; every builder and template wires
// before its components wake). A missing wire is a fault of the build, not of
// the family's data: it is logged with the scene, the controller and the
// field, kept in a list that the scene loader reports and tests read, and the
// controller stays switched off (no Awake, Start or Update) instead of running
// on with a field it needs unset. Fields that are optional by design are not
// listed; their guards stay.
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace vp {

class Component;

// One wired field: its name and whether it is set (a pointer, a Ref or a
// template; a list is set when it has entries and none of them is null).
struct Wire {
    template <class T>
        requires std::is_constructible_v<bool, const T&>
    Wire(const char* fieldName, const T& field) : name(fieldName), set(static_cast<bool>(field)) {}
    template <class T>
    Wire(const char* fieldName, const std::vector<T*>& fields) : name(fieldName), set(!fields.empty()) {
        for (T* f : fields)
            if (!f) set = false;
    }
    const char* name;
    bool set;
};

// True when every wire is set. Otherwise logs each missing one as
// "Scene 'S': Controller.Field is not wired", records it and disables `self`.
bool CheckWires(Component& self, const char* controller, std::initializer_list<Wire> wires);

// Every missing wire found since the last clear, as "S: Controller.Field".
const std::vector<std::string>& WiringFaults();
void ClearWiringFaults();

}  // namespace vp
