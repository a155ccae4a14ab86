#pragma once

#include <functional>
#include <utility>

namespace tessaro::kit::light {

// A two-way handle on one member of an object.
template<typename Value> struct Binding {
    std::function<Value()> get;
    std::function<void(Value)> set;
};

// Holds a value (in practice a shared object) and hands out bindings to its
// writable members. Bindings capture the object held when they were made, so
// replacing wrappedValue later does not redirect them.
template<typename T> struct BindableProtocol {
    T wrappedValue;

    struct Wrapper {
        T wrappedValue;

        // A member given as its getter and setter, e.g. (&P::value, &P::setValue).
        template<typename Object, typename Value, typename Arg>
        Binding<Value> bind(Value (Object::*getter)() const, void (Object::*setter)(Arg)) const
        {
            const T held = wrappedValue;
            return {[held, getter] { return Value(((*held).*getter)()); },
                    [held, setter](Value v) { ((*held).*setter)(std::move(v)); }};
        }
        template<typename Object, typename Value, typename Arg>
        Binding<Value> bind(const Value &(Object::*getter)() const, void (Object::*setter)(Arg)) const
        {
            const T held = wrappedValue;
            return {[held, getter] { return Value(((*held).*getter)()); },
                    [held, setter](Value v) { ((*held).*setter)(std::move(v)); }};
        }
    };

    Wrapper projectedValue() const { return Wrapper{wrappedValue}; }
};

} // namespace tessaro::kit::light
