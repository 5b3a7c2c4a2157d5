#pragma once
// The one line a component or record class carries so that its fields can be declared once in
// its .cpp (see platform/content/registry.h). Light on purpose: headers of every layer include it.
//
//   class JumpBoost : public ComponentBase<JumpBoost, Boost> {
//     public:
//       CADENCE_TYPE(JumpBoost);
//       float jumpHeight = 2;
//       ...
//   };

namespace cadence {

class TypeInfo;
template <class T>
class TypeBuilder;
struct TypeAccess;

}  // namespace cadence

/// Declares T's type description (defined by CADENCE_COMPONENT or CADENCE_RECORD in the .cpp).
/// Works in any access section; the describing function may name private members.
#define CADENCE_TYPE(T)                                      \
    using CadenceReflected = T;                              \
    static const ::cadence::TypeInfo& CadenceTypeInfo();     \
    static void CadenceDescribe(::cadence::TypeBuilder<T>&); \
    friend struct ::cadence::TypeAccess
